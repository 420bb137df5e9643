#include "database/daos/people/employee_attendance_dao.h"

#include "database/daos/people/people_rows.h"

#include <stdexcept>

namespace korvo::db {

std::vector<EmployeeAttendanceData> EmployeeAttendanceDao::getByEmployeeInRange(
    qint64 employeeId, const QDateTime &from, const QDateTime &to) const
{
    return db().employeeAttendance().select(connection(),
        QStringLiteral("WHERE employee_id = ? AND day BETWEEN ? AND ? ORDER BY day DESC"),
        { employeeId, people_sql::dateTimeValue(from), people_sql::dateTimeValue(to) });
}

qint64 EmployeeAttendanceDao::upsertDay(const EmployeeAttendanceCompanion &entry) const
{
    if (!entry.employeeId.hasValue() || !entry.day.hasValue()) {
        throw std::invalid_argument("EmployeeAttendanceDao::upsertDay: the entry needs employee_id and day");
    }
    const EmployeeAttendanceTable &table = db().employeeAttendance();
    const people_sql::LocalDay day = people_sql::localDay(entry.day.value());
    const auto existing = people_sql::singleOrNone(
        table.select(connection(), QStringLiteral("WHERE employee_id = ? AND day BETWEEN ? AND ?"),
            { entry.employeeId.value(), people_sql::dateTimeValue(day.first),
                people_sql::dateTimeValue(day.last) }),
        "EmployeeAttendanceDao::upsertDay");
    if (!existing) {
        return table.insert(connection(), entry);
    }
    EmployeeAttendanceCompanion changes = entry;
    changes.id = Value<qint64>::absent();
    changes.updatedAt = QDateTime::currentDateTime();
    table.update(connection(), changes, QStringLiteral("id = ?"), { existing->id });
    return existing->id;
}

} // namespace korvo::db
