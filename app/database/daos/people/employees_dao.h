#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `employees`.
class EmployeesDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
