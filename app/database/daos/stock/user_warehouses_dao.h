#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `user_warehouses`.
class UserWarehousesDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
