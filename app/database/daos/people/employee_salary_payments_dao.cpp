#include "database/daos/people/employee_salary_payments_dao.h"

#include "database/daos/people/people_rows.h"

namespace korvo::db {

std::vector<EmployeeSalaryPayment> EmployeeSalaryPaymentsDao::getByEmployee(qint64 employeeId) const
{
    return db().employeeSalaryPayments().select(
        connection(), QStringLiteral("WHERE employee_id = ? ORDER BY payment_date DESC"), { employeeId });
}

double EmployeeSalaryPaymentsDao::deductedForEmployee(qint64 employeeId) const
{
    return people_rows::realSum(connection(), db().employeeSalaryPayments(),
        QStringLiteral("advance_deduction"), QStringLiteral("employee_id = ?"), { employeeId });
}

qint64 EmployeeSalaryPaymentsDao::insertPayment(const EmployeeSalaryPaymentsCompanion &entry) const
{
    return db().employeeSalaryPayments().insert(connection(), entry);
}

} // namespace korvo::db
