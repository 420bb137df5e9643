#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `users`.
class UsersDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
