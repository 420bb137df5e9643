#include "database/daos/people/employee_advances_dao.h"

#include "database/daos/people/people_rows.h"

namespace korvo::db {

std::vector<EmployeeAdvance> EmployeeAdvancesDao::getByEmployee(qint64 employeeId) const
{
    return db().employeeAdvances().select(
        connection(), QStringLiteral("WHERE employee_id = ? ORDER BY advance_date DESC"), { employeeId });
}

double EmployeeAdvancesDao::totalForEmployee(qint64 employeeId) const
{
    return people_rows::realSum(connection(), db().employeeAdvances(), QStringLiteral("amount"),
        QStringLiteral("employee_id = ?"), { employeeId });
}

qint64 EmployeeAdvancesDao::insertAdvance(const EmployeeAdvancesCompanion &entry) const
{
    return db().employeeAdvances().insert(connection(), entry);
}

} // namespace korvo::db
