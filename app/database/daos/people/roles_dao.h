#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `roles`.
class RolesDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
