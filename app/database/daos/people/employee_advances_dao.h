#pragma once

#include "database/daos/dao.h"
#include "database/tables/people_staff.h"

#include <vector>

namespace korvo::db {

// Data access for `employee_advances`: cash advanced to employees out of a vault.
class EmployeeAdvancesDao : public Dao {
public:
    using Dao::Dao;

    // Newest advance first.
    std::vector<EmployeeAdvance> getByEmployee(qint64 employeeId) const;
    // 0.0 for an employee without advances.
    double totalForEmployee(qint64 employeeId) const;
    qint64 insertAdvance(const EmployeeAdvancesCompanion &entry) const;
};

} // namespace korvo::db
