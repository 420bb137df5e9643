#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `shifts`.
class ShiftsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
