#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `units`.
class UnitsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
