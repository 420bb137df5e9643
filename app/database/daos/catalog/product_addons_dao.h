#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `product_addons`.
class ProductAddonsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
