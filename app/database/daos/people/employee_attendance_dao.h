#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `employee_attendance`.
class EmployeeAttendanceDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
