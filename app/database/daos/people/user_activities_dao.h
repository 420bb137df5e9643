#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `user_activities`.
class UserActivitiesDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
