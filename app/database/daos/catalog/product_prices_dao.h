#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `product_prices`.
class ProductPricesDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
