#include "people_fixture.h"

#include <QDate>
#include <QTime>

namespace {

using namespace korvo::db;

class Employees : public korvo::test::PeopleDaoTest {
protected:
    qint64 mark(qint64 employee, const QDateTime &day, const QString &status)
    {
        return run([&](AppDatabase &db, Connection &) {
            return db.employeeAttendanceDao().upsertDay(
                EmployeeAttendanceCompanion { .employeeId = employee, .day = day, .status = status });
        });
    }
    std::vector<QString> statuses(qint64 employee, const QDateTime &from, const QDateTime &to)
    {
        std::vector<QString> out;
        for (const auto &row : run([&](AppDatabase &db, Connection &) {
                 return db.employeeAttendanceDao().getByEmployeeInRange(employee, from, to);
             })) {
            out.push_back(row.status);
        }
        return out;
    }
};

TEST_F(Employees, OneAttendanceRowPerLocalDay)
{
    const QDate day(2026, 4, 20);
    const qint64 morning = mark(1, QDateTime(day, QTime(9, 0)), QStringLiteral("present"));
    const qint64 evening = mark(1, QDateTime(day, QTime(17, 30)), QStringLiteral("leave"));
    EXPECT_EQ(morning, evening);
    EXPECT_EQ(count(QStringLiteral("employee_attendance")), 1);
    EXPECT_EQ(statuses(1, day.startOfDay(), day.startOfDay().addDays(1)),
        std::vector<QString> { QStringLiteral("leave") });

    const qint64 late = mark(2, QDateTime(day, QTime(23, 59, 59)), QStringLiteral("present"));
    const qint64 next = mark(2, day.addDays(1).startOfDay(), QStringLiteral("absent"));
    EXPECT_NE(late, next);
    // Another employee's day is separate.
    EXPECT_NE(mark(3, QDateTime(day, QTime(9, 0)), QStringLiteral("present")), morning);
}

TEST_F(Employees, UpsertDayRefusesAnIncompleteEntryOrABrokenDay)
{
    EXPECT_THROW(run([](AppDatabase &db, Connection &) {
        return db.employeeAttendanceDao().upsertDay({ .employeeId = 1, .status = QStringLiteral("present") });
    }),
        std::invalid_argument);
    EXPECT_THROW(run([](AppDatabase &db, Connection &) {
        return db.employeeAttendanceDao().upsertDay(
            { .day = QDateTime::currentDateTime(), .status = QStringLiteral("present") });
    }),
        std::invalid_argument);
    const QDate day(2026, 4, 21);
    run([&](AppDatabase &db, Connection &) {
        db.employeeAttendance().insert(db.connection(),
            EmployeeAttendanceCompanion {
                .employeeId = 1, .day = day.startOfDay(), .status = QStringLiteral("present") });
        db.employeeAttendance().insert(db.connection(),
            EmployeeAttendanceCompanion {
                .employeeId = 1, .day = QDateTime(day, QTime(8, 0)), .status = QStringLiteral("present") });
        return 0;
    });
    EXPECT_ANY_THROW(mark(1, QDateTime(day, QTime(12, 0)), QStringLiteral("absent")));
    EXPECT_EQ(count(QStringLiteral("employee_attendance"), QStringLiteral("status = 'absent'")), 0);
}

TEST_F(Employees, RangeIncludesBothBoundsNewestFirst)
{
    const QDate first(2026, 5, 1);
    for (int i = 0; i < 5; ++i) {
        mark(1, first.addDays(i).startOfDay(), QString::number(i));
    }
    EXPECT_EQ(statuses(1, first.addDays(1).startOfDay(), first.addDays(3).startOfDay()),
        (std::vector<QString> { QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1") }));
}

TEST_F(Employees, StaffListAdvancesAndSalaryPayments)
{
    std::vector<QStringList> seen;
    auto handle = run([&](AppDatabase &db, Connection &) {
        return db.employeesDao().watchAll(&context, [&](std::vector<Employee> rows) {
            QStringList names;
            for (const auto &e : rows) {
                names.append(e.name);
            }
            seen.push_back(names);
        });
    });
    const auto [karim, amel] = run([](AppDatabase &db, Connection &) {
        return std::pair(db.employeesDao().insert({ .name = QStringLiteral("Karim"), .isActive = false }),
            db.employeesDao().insert({ .name = QStringLiteral("Amel"), .baseSalary = 40000.0 }));
    });
    settle();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), (QStringList { QStringLiteral("Amel"), QStringLiteral("Karim") }));

    const auto sums = [&](qint64 employee) {
        return run([&](AppDatabase &db, Connection &) {
            return std::pair(db.employeeAdvancesDao().totalForEmployee(employee),
                db.employeeSalaryPaymentsDao().deductedForEmployee(employee));
        });
    };
    EXPECT_EQ(sums(amel), std::pair(0.0, 0.0));
    run([&](AppDatabase &db, Connection &) {
        db.employeeAdvancesDao().insertAdvance({ .employeeId = amel,
            .vaultId = 1,
            .amount = 3000.0,
            .advanceDate = QDateTime(QDate(2026, 1, 5), QTime(9, 0)) });
        db.employeeAdvancesDao().insertAdvance({ .employeeId = amel,
            .vaultId = 1,
            .amount = 1500.5,
            .advanceDate = QDateTime(QDate(2026, 2, 5), QTime(9, 0)) });
        db.employeeAdvancesDao().insertAdvance({ .employeeId = karim, .vaultId = 1, .amount = 99.0 });
        db.employeeSalaryPaymentsDao().insertPayment({ .employeeId = amel,
            .vaultId = 1,
            .amount = 38000.0,
            .advanceDeduction = 2000.0,
            .paymentDate = QDateTime(QDate(2026, 1, 31), QTime(9, 0)) });
        db.employeeSalaryPaymentsDao().insertPayment({ .employeeId = amel,
            .vaultId = 1,
            .amount = 40000.0,
            .paymentDate = QDateTime(QDate(2026, 2, 28), QTime(9, 0)) });
        return 0;
    });
    EXPECT_EQ(sums(amel), std::pair(4500.5, 2000.0));
    const auto advances
        = run([&](AppDatabase &db, Connection &) { return db.employeeAdvancesDao().getByEmployee(amel); });
    ASSERT_EQ(advances.size(), 2U);
    EXPECT_EQ(advances[0].amount, 1500.5);
    const auto payments = run(
        [&](AppDatabase &db, Connection &) { return db.employeeSalaryPaymentsDao().getByEmployee(amel); });
    ASSERT_EQ(payments.size(), 2U);
    EXPECT_EQ(payments[0].advanceDeduction, 0.0);

    Employee row = *run([&](AppDatabase &db, Connection &) { return db.employeesDao().getById(karim); });
    row.name = QStringLiteral("Aaron");
    EXPECT_TRUE(run([&](AppDatabase &db, Connection &) { return db.employeesDao().updateEntry(row); }));
    settle();
    EXPECT_EQ(seen.back(), (QStringList { QStringLiteral("Aaron"), QStringLiteral("Amel") }));
    EXPECT_EQ(run([&](AppDatabase &db, Connection &) { return db.employeesDao().deleteEntry(row); }), 1);
    EXPECT_EQ(
        run([&](AppDatabase &db, Connection &) { return db.employeesDao().getById(karim); }), std::nullopt);
}

class Zakat : public korvo::test::PeopleDaoTest {
protected:
    static ZakatPeriodsCompanion period(const QString &id, int startYear, const QString &status)
    {
        return ZakatPeriodsCompanion { .id = id,
            .startDate = QDate(startYear, 1, 1).startOfDay(),
            .dueDate = QDate(startYear + 1, 1, 1).startOfDay(),
            .status = status };
    }
};

TEST_F(Zakat, PeriodsCurrentAndClosed)
{
    EXPECT_EQ(run([](AppDatabase &db, Connection &) { return db.zakatDao().currentPeriod(); }), std::nullopt);
    run([](AppDatabase &db, Connection &) {
        ZakatDao &dao = db.zakatDao();
        dao.upsertPeriod(period(QStringLiteral("d2024"), 2024, QStringLiteral("draft")));
        dao.upsertPeriod(period(QStringLiteral("d2025"), 2025, QStringLiteral("draft")));
        dao.upsertPeriod(period(QStringLiteral("c2022"), 2022, QStringLiteral("closed")));
        dao.upsertPeriod(period(QStringLiteral("c2023"), 2023, QStringLiteral("closed")));
        return 0;
    });
    EXPECT_EQ(run([](AppDatabase &db, Connection &) { return db.zakatDao().currentPeriod(); })->id,
        QStringLiteral("d2025"));
    const auto ids = [](const std::vector<ZakatPeriod> &rows) {
        QStringList out;
        for (const auto &r : rows) {
            out.append(r.id);
        }
        return out;
    };
    EXPECT_EQ(ids(run([](AppDatabase &db, Connection &) { return db.zakatDao().closedPeriods(); })),
        (QStringList { QStringLiteral("c2023"), QStringLiteral("c2022") }));
    EXPECT_EQ(ids(run([](AppDatabase &db, Connection &) { return db.zakatDao().allPeriods(); })).first(),
        QStringLiteral("d2025"));

    // Closing through the upsert answers the stored row's number and keeps the columns it does not carry.
    const auto [before, after, closed] = run([](AppDatabase &db, Connection &c) {
        db.zakatDao().updatePeriod(QStringLiteral("d2024"), { .note = QStringLiteral("kept") });
        const qint64 rowid = std::get<qint64>(
            c.scalar(QStringLiteral("SELECT rowid FROM zakat_periods WHERE id = 'd2024'")));
        ZakatPeriodsCompanion closing = period(QStringLiteral("d2024"), 2024, QStringLiteral("closed"));
        closing.zakatDue = 125.0;
        const qint64 upserted = db.zakatDao().upsertPeriod(closing);
        return std::tuple(rowid, upserted, db.zakatDao().periodById(QStringLiteral("d2024")));
    });
    EXPECT_EQ(before, after);
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(closed->status, QStringLiteral("closed"));
    EXPECT_EQ(closed->zakatDue, 125.0);
    EXPECT_EQ(closed->note, QStringLiteral("kept"));
    EXPECT_EQ(run([](AppDatabase &db, Connection &) {
        return db.zakatDao().updatePeriod(QStringLiteral("none"), { .note = QStringLiteral("x") });
    }),
        0);
}

TEST_F(Zakat, PaymentsAndAdjustments)
{
    const QString p = QStringLiteral("p1");
    EXPECT_EQ(run([&](AppDatabase &db, Connection &) { return db.zakatDao().totalPaid(p); }), 0.0);
    run([&](AppDatabase &db, Connection &) {
        ZakatDao &dao = db.zakatDao();
        dao.upsertPeriod(period(p, 2025, QStringLiteral("draft")));
        dao.upsertPayment({ .id = QStringLiteral("pay1"),
            .periodId = p,
            .amount = 100.25,
            .paidAt = QDate(2025, 3, 1).startOfDay() });
        dao.upsertPayment({ .id = QStringLiteral("pay2"),
            .periodId = p,
            .amount = 50.0,
            .paidAt = QDate(2025, 6, 1).startOfDay() });
        dao.upsertPayment({ .id = QStringLiteral("other"),
            .periodId = QStringLiteral("p0"),
            .amount = 7.0,
            .paidAt = QDate(2025, 6, 1).startOfDay() });
        const auto adjustment = [&](const char *id, const char *kind, std::optional<QString> refType,
                                    std::optional<qint64> refId, int day) {
            dao.upsertAdjustment({ .id = QString::fromLatin1(id),
                .periodId = p,
                .kind = QString::fromLatin1(kind),
                .amount = 1.0,
                .refType = refType,
                .refId = refId,
                .createdAt = QDate(2025, 1, day).startOfDay() });
        };
        adjustment("a1", "receivable_exclude", QStringLiteral("customer"), 11, 3);
        adjustment("a2", "receivable_exclude", QStringLiteral("customer"), 11, 1);
        adjustment("a3", "receivable_exclude", QStringLiteral("supplier"), 12, 2);
        adjustment("a4", "receivable_exclude", QStringLiteral("customer"), std::nullopt, 4);
        adjustment("a5", "asset_add", QStringLiteral("customer"), 13, 5);
        adjustment("a6", "receivable_exclude", QStringLiteral("customer"), 14, 6);
        return 0;
    });
    EXPECT_EQ(run([&](AppDatabase &db, Connection &) { return db.zakatDao().totalPaid(p); }), 150.25);
    EXPECT_EQ(run([&](AppDatabase &db, Connection &) { return db.zakatDao().paymentsOf(p); }).front().id,
        QStringLiteral("pay2"));
    EXPECT_EQ(run([&](AppDatabase &db, Connection &) { return db.zakatDao().excludedCustomerIds(p); }),
        (QSet<qint64> { 11, 14 }));
    const auto adjustments
        = run([&](AppDatabase &db, Connection &) { return db.zakatDao().adjustmentsOf(p); });
    ASSERT_EQ(adjustments.size(), 6U);
    EXPECT_EQ(adjustments.front().id, QStringLiteral("a2"));

    const auto deleted = run([](AppDatabase &db, Connection &) {
        ZakatDao &dao = db.zakatDao();
        return std::vector<int> { dao.deletePayment(QStringLiteral("pay1")),
            dao.deletePayment(QStringLiteral("pay1")), dao.deleteAdjustment(QStringLiteral("a1")),
            dao.deleteAdjustment(QStringLiteral("zz")) };
    });
    EXPECT_EQ(deleted, (std::vector<int> { 1, 0, 1, 0 }));
    EXPECT_EQ(run([&](AppDatabase &db, Connection &) { return db.zakatDao().totalPaid(p); }), 50.0);
}

} // namespace
