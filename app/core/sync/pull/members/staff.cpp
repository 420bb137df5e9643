#include "core/sync/pull/members/members.h"
#include "core/sync/pull/pulled_json.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"

namespace korvo::sync::members {

namespace {
namespace staff_cpp {

using pulled::Json;

// Replaces the row whole, or deletes it for a tombstone.
template <typename Table, typename Build>
MemberPull replacing(const Table &(db::AppDatabase::*table)() const, Build build)
{
    MemberPull member;
    member.apply = [table, build](PulledList &list) {
        db::Connection &c = list.connection();
        const Table &rows = (list.database().*table)();
        list.apply([&](const Json &item,
                       qint64 id) { rows.insert(c, build(item, id, list.now()), db::InsertMode::Replace); },
            [&](qint64 id) { rows.deleteWhere(c, QStringLiteral("id = ?"), { id }); });
    };
    return member;
}

QDateTime stampOr(const Json &item, const char *key, const QDateTime &now)
{
    return pulled::instantOf(item, key).value_or(now);
}

QDateTime dateOr(const Json &item, const char *key, const QDateTime &now)
{
    return pulled::businessDateOf(item, key).value_or(now);
}

} // namespace staff_cpp
} // namespace

using pulled::Json;
using staff_cpp::dateOr;
using staff_cpp::stampOr;

MemberPull employees()
{
    return staff_cpp::replacing(
        &db::AppDatabase::employees, [](const Json &item, qint64 id, const QDateTime &now) {
            db::EmployeesCompanion cs;
            cs.id = id;
            cs.userId = pulled::nullableIntOf(item, "user_id");
            cs.name = pulled::textOr(item, "name");
            cs.phone = pulled::textOf(item, "phone");
            cs.jobTitle = pulled::textOf(item, "job_title");
            cs.baseSalary = pulled::doubleOf(item, "base_salary");
            cs.hireDate = pulled::businessDateOf(item, "hire_date");
            cs.isActive = pulled::boolOf(item, "is_active");
            cs.note = pulled::textOf(item, "note");
            cs.createdAt = stampOr(item, "created_at", now);
            cs.updatedAt = stampOr(item, "updated_at", now);
            return cs;
        });
}

MemberPull employeeAdvances()
{
    return staff_cpp::replacing(
        &db::AppDatabase::employeeAdvances, [](const Json &item, qint64 id, const QDateTime &now) {
            db::EmployeeAdvancesCompanion cs;
            cs.id = id;
            cs.userId = pulled::nullableIntOf(item, "user_id");
            cs.employeeId = pulled::intOf(item, "employee_id");
            cs.vaultId = pulled::intOf(item, "vault_id");
            cs.amount = pulled::doubleOf(item, "amount");
            cs.advanceDate = dateOr(item, "advance_date", now);
            cs.note = pulled::textOf(item, "note");
            cs.createdAt = stampOr(item, "created_at", now);
            cs.updatedAt = stampOr(item, "updated_at", now);
            return cs;
        });
}

MemberPull employeeSalaryPayments()
{
    return staff_cpp::replacing(
        &db::AppDatabase::employeeSalaryPayments, [](const Json &item, qint64 id, const QDateTime &now) {
            db::EmployeeSalaryPaymentsCompanion cs;
            cs.id = id;
            cs.userId = pulled::nullableIntOf(item, "user_id");
            cs.employeeId = pulled::intOf(item, "employee_id");
            cs.vaultId = pulled::intOf(item, "vault_id");
            cs.amount = pulled::doubleOf(item, "amount");
            cs.advanceDeduction = pulled::doubleOf(item, "advance_deduction");
            cs.period = pulled::textOf(item, "period");
            cs.paymentDate = dateOr(item, "payment_date", now);
            cs.note = pulled::textOf(item, "note");
            cs.createdAt = stampOr(item, "created_at", now);
            cs.updatedAt = stampOr(item, "updated_at", now);
            return cs;
        });
}

MemberPull employeeAttendance()
{
    return staff_cpp::replacing(
        &db::AppDatabase::employeeAttendance, [](const Json &item, qint64 id, const QDateTime &now) {
            db::EmployeeAttendanceCompanion cs;
            cs.id = id;
            cs.userId = pulled::nullableIntOf(item, "user_id");
            cs.employeeId = pulled::intOf(item, "employee_id");
            cs.day = dateOr(item, "day", now);
            cs.status = pulled::textOr(item, "status", QStringLiteral("present"));
            cs.note = pulled::textOf(item, "note");
            cs.createdAt = stampOr(item, "created_at", now);
            cs.updatedAt = stampOr(item, "updated_at", now);
            return cs;
        });
}

} // namespace korvo::sync::members
