#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `employee_advances`.
class EmployeeAdvancesDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
