#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `warehouses`.
class WarehousesDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
