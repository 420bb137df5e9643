#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `inventory_closing`.
class InventoryClosingDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
