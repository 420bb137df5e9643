#pragma once

#include "database/layer/table_macros.h"

#include <QLatin1StringView>

namespace korvo::db {

// A person on the payroll; not a user account. `hire_date` is a calendar day at local midnight.
#define KORVO_EMPLOYEES_COLUMNS(X)                                                                           \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(name, "name", Text, NotNull, .lengthBetween(1, 100))                                                   \
    X(phone, "phone", Text, Nullable, .maxLen(20))                                                           \
    X(jobTitle, "job_title", Text, Nullable, .maxLen(100))                                                   \
    X(baseSalary, "base_salary", Real, NotNull, .defaultSql("0.0"))                                          \
    X(hireDate, "hire_date", DateTime, Nullable)                                                             \
    X(isActive, "is_active", Boolean, NotNull, .defaultTrue())                                               \
    X(note, "note", Text, Nullable)                                                                          \
    X(createdAt, "created_at", DateTime, NotNull, .defaultNow())                                             \
    X(updatedAt, "updated_at", DateTime, NotNull, .defaultNow())

KORVO_TABLE(EmployeesTable, Employee, EmployeesCompanion, "employees", KORVO_EMPLOYEES_COLUMNS)

// A cash advance paid to an employee out of a cash vault; written once, never edited.
#define KORVO_EMPLOYEE_ADVANCES_COLUMNS(X)                                                                   \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(employeeId, "employee_id", Integer, NotNull, .references("REFERENCES employees (id)"))                 \
    X(vaultId, "vault_id", Integer, NotNull, .references("REFERENCES cash_vaults (id)"))                     \
    X(amount, "amount", Real, NotNull)                                                                       \
    X(advanceDate, "advance_date", DateTime, NotNull, .defaultNow())                                         \
    X(note, "note", Text, Nullable)                                                                          \
    X(createdAt, "created_at", DateTime, NotNull, .defaultNow())                                             \
    X(updatedAt, "updated_at", DateTime, NotNull, .defaultNow())

KORVO_TABLE(EmployeeAdvancesTable, EmployeeAdvance, EmployeeAdvancesCompanion, "employee_advances",
    KORVO_EMPLOYEE_ADVANCES_COLUMNS)

// One employee's status on one calendar day (local midnight). The marking writer keeps the
// pair (employee, day) unique; the table does not.
#define KORVO_EMPLOYEE_ATTENDANCE_COLUMNS(X)                                                                 \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(employeeId, "employee_id", Integer, NotNull, .references("REFERENCES employees (id)"))                 \
    X(day, "day", DateTime, NotNull)                                                                         \
    X(status, "status", Text, NotNull, .maxLen(16))                                                          \
    X(note, "note", Text, Nullable)                                                                          \
    X(createdAt, "created_at", DateTime, NotNull, .defaultNow())                                             \
    X(updatedAt, "updated_at", DateTime, NotNull, .defaultNow())

KORVO_TABLE(EmployeeAttendanceTable, EmployeeAttendanceData, EmployeeAttendanceCompanion,
    "employee_attendance", KORVO_EMPLOYEE_ATTENDANCE_COLUMNS)

// Statuses the device writes; the server may send others.
namespace attendance_status {
inline constexpr QLatin1StringView present { "present" };
inline constexpr QLatin1StringView absent { "absent" };
inline constexpr QLatin1StringView leave { "leave" };
} // namespace attendance_status

// A salary payment: `amount` is the cash out of the vault, `advance_deduction` the part withheld
// against outstanding advances; the salary earned is their sum.
#define KORVO_EMPLOYEE_SALARY_PAYMENTS_COLUMNS(X)                                                            \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(employeeId, "employee_id", Integer, NotNull, .references("REFERENCES employees (id)"))                 \
    X(vaultId, "vault_id", Integer, NotNull, .references("REFERENCES cash_vaults (id)"))                     \
    X(amount, "amount", Real, NotNull)                                                                       \
    X(advanceDeduction, "advance_deduction", Real, NotNull, .defaultSql("0.0"))                              \
    X(period, "period", Text, Nullable, .maxLen(20))                                                         \
    X(paymentDate, "payment_date", DateTime, NotNull, .defaultNow())                                         \
    X(note, "note", Text, Nullable)                                                                          \
    X(createdAt, "created_at", DateTime, NotNull, .defaultNow())                                             \
    X(updatedAt, "updated_at", DateTime, NotNull, .defaultNow())

KORVO_TABLE(EmployeeSalaryPaymentsTable, EmployeeSalaryPayment, EmployeeSalaryPaymentsCompanion,
    "employee_salary_payments", KORVO_EMPLOYEE_SALARY_PAYMENTS_COLUMNS)

} // namespace korvo::db
