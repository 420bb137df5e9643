#include "member_pull_fixture.h"

#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace staff_test {

using test_pull::kNow;
using StaffPullTest = test_pull::MemberPullTest;

TEST_F(StaffPullTest, ReadingsAndFallBacksOfTheFourStaffLists)
{
    apply(QStringLiteral("employees"),
        R"([{"id": 1, "name": "Hana", "base_salary": "900.5", "hire_date": "2026-03-01T00:00:00Z"},
            {"id": 2}, {"id": 3, "name": "Ali", "is_active": 0, "job_title": 7}])");
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT id, name, base_salary, is_active, created_at FROM employees ORDER BY id")),
        QStringList { QStringLiteral("1|Hana|900.5|1|%1").arg(kNow.toSecsSinceEpoch()) });
    // A business date sent as UTC midnight stays on its day here.
    EXPECT_EQ(run([&](db::Connection &c) { return db->employees().select(c).front().hireDate; }),
        QDateTime(QDate(2026, 3, 1), QTime(0, 0)));

    apply(QStringLiteral("employee_attendance"), R"([{"id": 4, "employee_id": "1", "day": "2026-12-14"}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT employee_id, status FROM employee_attendance")),
        QStringList { QStringLiteral("1|present") });

    apply(QStringLiteral("employee_salary_payments"),
        R"([{"id": 5, "employee_id": 1, "vault_id": 2, "amount": "300", "period": "2026-11"}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT amount, advance_deduction, period, payment_date FROM "
                                  "employee_salary_payments")),
        QStringList { QStringLiteral("300|0|2026-11|%1").arg(kNow.toSecsSinceEpoch()) });
}

} // namespace staff_test
} // namespace
} // namespace korvo::sync
