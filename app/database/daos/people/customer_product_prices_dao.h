#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `customer_product_prices`.
class CustomerProductPricesDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
