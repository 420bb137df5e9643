#pragma once

#include "database/daos/dao.h"
#include "database/tables/people_staff.h"

#include <QDateTime>
#include <vector>

namespace korvo::db {

// Data access for `employee_attendance`: one row per employee and local calendar day.
class EmployeeAttendanceDao : public Dao {
public:
    using Dao::Dao;

    // Rows whose day lies from `from` to `to`, both included, newest day first.
    std::vector<EmployeeAttendanceData> getByEmployeeInRange(
        qint64 employeeId, const QDateTime &from, const QDateTime &to) const;
    // Writes the employee's row of the change set's local day: updates the row the day already
    // has (stamping `updated_at`), or inserts one; the row's id. The change set must carry
    // `employee_id` and `day`; two rows already on that day are refused.
    qint64 upsertDay(const EmployeeAttendanceCompanion &entry) const;
};

} // namespace korvo::db
