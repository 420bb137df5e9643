#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `employee_salary_payments`.
class EmployeeSalaryPaymentsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
