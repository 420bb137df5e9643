#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `products`.
class ProductsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
