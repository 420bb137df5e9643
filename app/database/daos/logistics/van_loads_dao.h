#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `van_loads`.
class VanLoadsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
