#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `vans`.
class VansDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
