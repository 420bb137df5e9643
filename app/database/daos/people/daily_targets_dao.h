#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `daily_targets`.
class DailyTargetsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
