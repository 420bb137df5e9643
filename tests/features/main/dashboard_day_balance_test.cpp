#include "database/connection/connection.h"
#include "features/main/dashboard_fixture.h"
#include "features/main/data/services/dashboard_day_balance.h"

namespace {
namespace dashboard_day_balance_test {

using namespace korvo;

class DayBalance : public test::DashboardFixture {
public:
    // The table of cases writes through these.
    using test::DashboardFixture::invoice;
    using test::DashboardFixture::receipt;
    using test::DashboardFixture::sql;

    const QDate day { 2026, 3, 10 };
    QDateTime at(int h, int m, int s = 0, int ms = 0) const { return QDateTime(day, QTime(h, m, s, ms)); }

    double balance(qint64 vault)
    {
        const QDateTime noon = at(12, 0);
        return inDb(
            [&](db::AppDatabase &d) { return dashboard_day::vaultDayBalance(d.connection(), vault, noon); });
    }
    void clearDocuments()
    {
        for (const char *table : { "invoices", "receipts", "expenses", "employee_advances",
                 "employee_salary_payments", "cash_vault_transfers" }) {
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        }
    }
};

TEST_F(DayBalance, EachMovementMovesTheVaultByItsSignedAmount)
{
    using test::DashboardFixture;
    const QDateTime nextMidnight = day.addDays(1).startOfDay();
    struct Case {
        const char *name;
        std::function<void(DayBalance &)> write;
        double till;
        double safe;
    };
    const std::vector<Case> cases {
        { "sale", [](DayBalance &t) { t.invoice("a", "sale", t.at(9, 0), 120); }, 120, 0 },
        { "sale return", [](DayBalance &t) { t.invoice("a", "return_sale", t.at(9, 0), 20); }, -20, 0 },
        { "cash purchase", [](DayBalance &t) { t.invoice("a", "purchase", t.at(9, 0), 70); }, -70, 0 },
        { "deferred purchase counts what was paid",
            [](DayBalance &t) {
                t.invoice("a", "purchase", t.at(9, 0), 30, "confirmed", QStringLiteral("deferred"));
            },
            -30, 0 },
        { "purchase without payment type",
            [](DayBalance &t) { t.invoice("a", "purchase", t.at(9, 0), 30, "confirmed", db::SqlValue()); },
            -30, 0 },
        { "purchase return", [](DayBalance &t) { t.invoice("a", "return_purchase", t.at(9, 0), 15); }, 15,
            0 },
        { "draft sale", [](DayBalance &t) { t.invoice("a", "sale", t.at(9, 0), 50, "draft"); }, 0, 0 },
        { "quotation", [](DayBalance &t) { t.invoice("a", "offer", t.at(9, 0), 50); }, 0, 0 },
        { "customer receipt", [](DayBalance &t) { t.receipt("in", "customer", t.at(9, 0), 40); }, 40, 0 },
        { "customer refund", [](DayBalance &t) { t.receipt("out", "customer", t.at(9, 0), 25); }, -25, 0 },
        { "customer refund on the deferred method",
            [](DayBalance &t) { t.receipt("out", "customer", t.at(9, 0), 25, QStringLiteral("deferred")); },
            0, 0 },
        { "customer refund without method",
            [](DayBalance &t) { t.receipt("out", "customer", t.at(9, 0), 25, db::SqlValue()); }, -25, 0 },
        { "supplier refund", [](DayBalance &t) { t.receipt("in", "supplier", t.at(9, 0), 11); }, 11, 0 },
        { "supplier payment on any method",
            [](DayBalance &t) { t.receipt("out", "supplier", t.at(9, 0), 60, QStringLiteral("deferred")); },
            -60, 0 },
        { "expense",
            [](DayBalance &t) {
                t.sql(
                    QStringLiteral("INSERT INTO expenses (vault_id, amount, expense_date) VALUES (7, 9, ?)"),
                    { DashboardFixture::at(t.at(9, 0)) });
            },
            -9, 0 },
        { "advance",
            [](DayBalance &t) {
                t.sql(QStringLiteral(
                          "INSERT INTO employee_advances (employee_id, vault_id, amount, advance_date) "
                          "VALUES (1, 7, 13, ?)"),
                    { DashboardFixture::at(t.at(9, 0)) });
            },
            -13, 0 },
        { "salary",
            [](DayBalance &t) {
                t.sql(QStringLiteral("INSERT INTO employee_salary_payments (employee_id, vault_id, amount, "
                                     "advance_deduction, payment_date) VALUES (1, 7, 300, 0, ?)"),
                    { DashboardFixture::at(t.at(9, 0)) });
            },
            -300, 0 },
        { "transfer credited in another currency",
            [](DayBalance &t) {
                t.sql(QStringLiteral(
                          "INSERT INTO cash_vault_transfers (from_vault_id, to_vault_id, amount, to_amount, "
                          "transfer_date) VALUES (8, 7, 100, 13500, ?)"),
                    { DashboardFixture::at(t.at(9, 0)) });
            },
            13500, -100 },
        { "transfer without converted amount",
            [](DayBalance &t) {
                t.sql(QStringLiteral("INSERT INTO cash_vault_transfers (from_vault_id, to_vault_id, amount, "
                                     "transfer_date) VALUES (7, 8, 100, ?)"),
                    { DashboardFixture::at(t.at(9, 0)) });
            },
            -100, 100 },
        { "last millisecond of the day",
            [](DayBalance &t) { t.invoice("a", "sale", t.at(23, 59, 59, 999), 5); }, 5, 0 },
        { "next midnight", [nextMidnight](DayBalance &t) { t.invoice("a", "sale", nextMidnight, 5); }, 0, 0 },
        { "first second of the day", [](DayBalance &t) { t.invoice("a", "sale", t.at(0, 0), 6); }, 6, 0 },
        { "other vault",
            [](DayBalance &t) {
                t.invoice("a", "sale", t.at(9, 0), 5, "confirmed", QStringLiteral("cash"), Safe);
            },
            0, 5 },
    };
    for (const Case &c : cases) {
        clearDocuments();
        c.write(*this);
        EXPECT_DOUBLE_EQ(balance(Till), c.till) << c.name;
        EXPECT_DOUBLE_EQ(balance(Safe), c.safe) << c.name;
    }
}

TEST_F(DayBalance, AllThirteenMovementsAddUp)
{
    invoice("s", "sale", at(8, 0), 1000);
    invoice("r", "return_sale", at(8, 1), 100);
    invoice("p", "purchase", at(8, 2), 200);
    invoice("q", "return_purchase", at(8, 3), 50);
    receipt("in", "customer", at(8, 4), 300);
    receipt("out", "customer", at(8, 5), 30);
    receipt("in", "supplier", at(8, 6), 20);
    receipt("out", "supplier", at(8, 7), 400);
    sql(QStringLiteral("INSERT INTO expenses (vault_id, amount, expense_date) VALUES (7, 10, ?)"),
        { test::DashboardFixture::at(at(8, 8)) });
    sql(QStringLiteral("INSERT INTO employee_advances (employee_id, vault_id, amount, advance_date) VALUES "
                       "(1, 7, 5, ?)"),
        { test::DashboardFixture::at(at(8, 9)) });
    sql(QStringLiteral(
            "INSERT INTO employee_salary_payments (employee_id, vault_id, amount, advance_deduction, "
            "payment_date) VALUES (1, 7, 60, 0, ?)"),
        { test::DashboardFixture::at(at(8, 10)) });
    sql(QStringLiteral("INSERT INTO cash_vault_transfers (from_vault_id, to_vault_id, amount, transfer_date) "
                       "VALUES (7, 8, 70, ?), (8, 7, 100, ?)"),
        { test::DashboardFixture::at(at(8, 11)), test::DashboardFixture::at(at(8, 12)) });
    // 1000 - 100 - 200 + 50 + 300 - 30 + 20 - 400 - 10 - 5 - 60 - 70 + 100
    EXPECT_DOUBLE_EQ(balance(Till), 595);
}

} // namespace dashboard_day_balance_test
} // namespace
