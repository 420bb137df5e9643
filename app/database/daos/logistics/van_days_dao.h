#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `van_days`.
class VanDaysDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
