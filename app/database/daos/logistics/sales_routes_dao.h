#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `sales_routes`.
class SalesRoutesDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
