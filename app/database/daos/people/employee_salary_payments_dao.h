#pragma once

#include "database/daos/dao.h"
#include "database/tables/people_staff.h"

#include <vector>

namespace korvo::db {

// Data access for `employee_salary_payments`: salary paid, with the part withheld against advances.
class EmployeeSalaryPaymentsDao : public Dao {
public:
    using Dao::Dao;

    // Newest payment first.
    std::vector<EmployeeSalaryPayment> getByEmployee(qint64 employeeId) const;
    // What the payments have withheld against advances so far; 0.0 without payments.
    double deductedForEmployee(qint64 employeeId) const;
    qint64 insertPayment(const EmployeeSalaryPaymentsCompanion &entry) const;
};

} // namespace korvo::db
