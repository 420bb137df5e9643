#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `role_permissions`.
class RolePermissionsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
