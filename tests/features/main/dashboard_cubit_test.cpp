#include "features/main/dashboard_fixture.h"
#include "features/main/data/services/dashboard_stats_service.h"
#include "features/main/presentation/cubit/dashboard_cubit.h"
#include "support/eventually.h"

namespace {
namespace dashboard_cubit_test {

using namespace korvo;

class DashboardCubitTest : public test::DashboardFixture {
protected:
    std::unique_ptr<DashboardCubit> makeCubit()
    {
        DashboardCubit::Inputs in;
        in.database = database.get();
        in.decimals = [this] { return decimals; };
        in.stats = &stats;
        in.recentInvoices = &recent;
        in.visibleVaults = [this](std::vector<db::CashVault> rows) {
            std::vector<db::CashVault> out;
            for (const db::CashVault &v : rows) {
                if (!hidden.contains(v.id)) {
                    out.push_back(v);
                }
            }
            return out;
        };
        in.currencyLabel = [](QString code) -> QCoro::Task<QString> {
            co_return code.isEmpty() ? QStringLiteral("DZD") : code;
        };
        return std::make_unique<DashboardCubit>(std::move(in));
    }
    DashboardStatsService::Inputs statsInputs()
    {
        DashboardStatsService::Inputs in;
        in.database = database.get();
        in.hideInactiveCustomers = [this] { return hideInactive; };
        in.hasPermission = [](const QString &) { return true; };
        in.now = [] { return QDateTime::currentDateTime(); };
        return in;
    }
    void settle(DashboardCubit &cubit)
    {
        TRY_ASSERT_EQ(cubit.state().vaultStatus, SectionStatus::ready);
        TRY_ASSERT_EQ(cubit.state().targetStatus, SectionStatus::ready);
    }
    QDateTime todayAt(int h, int m, int s = 0) const
    {
        return QDateTime(QDate::currentDate(), QTime(h, m, s));
    }

    int decimals = 1;
    bool hideInactive = false;
    QSet<qint64> hidden;
    DashboardStatsService stats { statsInputs() };
    DashboardRecentInvoicesService recent { *database };
};

TEST_F(DashboardCubitTest, NoVisibleVaultGivesAReadyZeroBalance)
{
    hidden = { Till, Safe };
    auto cubit = makeCubit();
    settle(*cubit);
    EXPECT_TRUE(cubit->state().cashVaults.empty());
    EXPECT_FALSE(cubit->state().selectedCashVault);
    EXPECT_EQ(cubit->state().dailyVaultBalance, QStringLiteral("0.0"));
    EXPECT_DOUBLE_EQ(cubit->state().progressPercentage, 0);
}

TEST_F(DashboardCubitTest, TheBalanceFollowsTheMoneyDecimals)
{
    invoice(QStringLiteral("a"), QStringLiteral("sale"), todayAt(10, 0), 12.34);
    for (const auto &[digits, text] : std::vector<std::pair<int, QString>> { { 0, QStringLiteral("12") },
             { 2, QStringLiteral("12.34") }, { 4, QStringLiteral("12.3400") } }) {
        decimals = digits;
        auto cubit = makeCubit();
        TRY_ASSERT_EQ(cubit->state().dailyVaultBalance, text);
        EXPECT_EQ(cubit->state().selectedCashVault->id, Till);
    }
}

TEST_F(DashboardCubitTest, AFailingStatementFailsTheSectionAndKeepsTheLastBalance)
{
    invoice(QStringLiteral("a"), QStringLiteral("sale"), todayAt(10, 0), 40);
    auto cubit = makeCubit();
    settle(*cubit);
    ASSERT_EQ(cubit->state().dailyVaultBalance, QStringLiteral("40.0"));

    sql(QStringLiteral("DROP TABLE employee_salary_payments"));
    test::await(cubit->refreshDashboardData(QDateTime::currentDateTime()));
    EXPECT_EQ(cubit->state().vaultStatus, SectionStatus::failure);
    EXPECT_TRUE(cubit->state().vaultError.has_value());
    EXPECT_EQ(cubit->state().dailyVaultBalance, QStringLiteral("40.0"));
    EXPECT_EQ(cubit->state().cashVaults.size(), 2u);
}

TEST_F(DashboardCubitTest, APickedDayShowsItsBalanceButTheTargetMeasuresToday)
{
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    invoice(QStringLiteral("old"), QStringLiteral("sale"), yesterday, 70);
    invoice(QStringLiteral("new"), QStringLiteral("sale"), todayAt(9, 0), 25);
    auto cubit = makeCubit();
    settle(*cubit);
    test::await(cubit->saveTarget(100));
    test::await(cubit->refreshDashboardData(yesterday));
    EXPECT_EQ(cubit->state().dailyVaultBalance, QStringLiteral("70.0"));
    EXPECT_DOUBLE_EQ(cubit->state().currentSales, 25);
    EXPECT_DOUBLE_EQ(cubit->state().progressPercentage, 25);

    test::await(cubit->selectCashVault(cubit->state().cashVaults.at(1)));
    EXPECT_EQ(cubit->state().selectedCashVault->id, Safe);
    EXPECT_EQ(cubit->state().dailyVaultBalance, QStringLiteral("0.0"));
    EXPECT_DOUBLE_EQ(cubit->state().currentSales, 0);
}

TEST_F(DashboardCubitTest, AVaultThatLeavesTheScopeGivesWayToTheFirst)
{
    auto cubit = makeCubit();
    settle(*cubit);
    test::await(cubit->selectCashVault(cubit->state().cashVaults.at(1)));
    ASSERT_EQ(cubit->state().selectedCashVault->id, Safe);
    hidden = { Safe };
    test::await(cubit->refreshDashboardData(QDateTime::currentDateTime()));
    EXPECT_EQ(cubit->state().selectedCashVault->id, Till);
    EXPECT_EQ(cubit->state().cashVaults.size(), 1u);
}

TEST_F(DashboardCubitTest, ProgressIsTheDayAgainstTheGoalUnclamped)
{
    struct Case {
        double dayIn;
        double dayOut;
        double percent;
    };
    for (const Case &c : { Case { 250, 0, 25 }, Case { 0, 100, -10 }, Case { 1500, 0, 150 } }) {
        sql(QStringLiteral("DELETE FROM invoices"));
        sql(QStringLiteral("DELETE FROM expenses"));
        if (c.dayIn > 0) {
            invoice(QStringLiteral("a"), QStringLiteral("sale"), todayAt(9, 0), c.dayIn);
        }
        if (c.dayOut > 0) {
            sql(QStringLiteral("INSERT INTO expenses (vault_id, amount, expense_date) VALUES (7, ?, ?)"),
                { c.dayOut, at(todayAt(9, 30)) });
        }
        auto cubit = makeCubit();
        settle(*cubit);
        test::await(cubit->saveTarget(1000));
        EXPECT_DOUBLE_EQ(cubit->state().progressPercentage, c.percent) << c.percent;
        EXPECT_DOUBLE_EQ(cubit->state().targetAmount, 1000);
        EXPECT_EQ(cubit->state().targetCurrency, QStringLiteral("DZD"));
    }
}

TEST_F(DashboardCubitTest, SavingTwiceOnADayUpdatesItsOneRowAndEmptiesTheTax)
{
    sql(QStringLiteral("INSERT INTO taxes (id, name, percentage) VALUES (3, 'VAT', 19)"));
    auto cubit = makeCubit();
    settle(*cubit);
    EXPECT_FALSE(cubit->state().todayTarget);
    EXPECT_DOUBLE_EQ(cubit->state().targetAmount, 0);

    test::await(cubit->saveTarget(500, 3));
    test::await(cubit->saveTarget(800));
    EXPECT_EQ(count(QStringLiteral("daily_targets")), 1);
    EXPECT_TRUE(db::isNull(scalar(QStringLiteral("SELECT vat_id FROM daily_targets"))));
    EXPECT_DOUBLE_EQ(real(QStringLiteral("SELECT target_amount FROM daily_targets")), 800);
    EXPECT_EQ(cubit->state().targetStatus, SectionStatus::ready);
    EXPECT_DOUBLE_EQ(cubit->state().targetAmount, 800);
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
}

TEST_F(DashboardCubitTest, CountersCountWhatEachTileShows)
{
    sql(QStringLiteral(
        "INSERT INTO customers (id, name, is_active) VALUES (21, 'Off', 0), (22, 'Unset', NULL)"));
    sql(QStringLiteral("INSERT INTO cash_vaults (id, name, is_active) VALUES (9, 'Closed', 0)"));
    invoice(QStringLiteral("s1"), QStringLiteral("sale"), todayAt(23, 59, 59), 1);
    invoice(QStringLiteral("s2"), QStringLiteral("sale"), todayAt(0, 0), 1);
    invoice(QStringLiteral("d"), QStringLiteral("sale"), todayAt(9, 0), 1, QStringLiteral("draft"));
    invoice(QStringLiteral("r"), QStringLiteral("return_sale"), todayAt(9, 0), 1);
    invoice(QStringLiteral("o"), QStringLiteral("offer"), todayAt(9, 0), 1);
    invoice(QStringLiteral("y"), QStringLiteral("sale"), QDate::currentDate().startOfDay().addSecs(-1), 1);
    for (bool hide : { false, true }) {
        hideInactive = hide;
        auto cubit = makeCubit();
        test::await(cubit->loadStats());
        const DashboardStats &s = cubit->state().stats;
        EXPECT_EQ(s.at(DashboardStatKey::customers).count, hide ? 2 : 3) << hide;
        EXPECT_EQ(s.at(DashboardStatKey::reports),
            (DashboardStatCount { 2, QStringLiteral("dash_unit_today_invoices") }));
        EXPECT_EQ(s.at(DashboardStatKey::cashVaults).count, 2);
        EXPECT_EQ(s.at(DashboardStatKey::warehouses).count, 2);
        // No suggestion source is registered: nothing to show rather than a made-up count.
        EXPECT_EQ(s.at(DashboardStatKey::purchaseSuggestions), DashboardStatCount {});
    }
}

TEST_F(DashboardCubitTest, AReloadShowsThePreviousCountsUntilTheNewOnesArrive)
{
    auto cubit = makeCubit();
    settle(*cubit);
    test::await(cubit->loadStats());
    const DashboardStats first = cubit->state().stats;
    std::vector<DashboardState> seen;
    QObject::connect(
        cubit.get(), &DashboardCubit::stateChanged, [&](const DashboardState &s) { seen.push_back(s); });
    sql(QStringLiteral("DROP TABLE expenses"));
    test::await(cubit->loadStats());
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front().statsStatus, SectionStatus::loading);
    EXPECT_EQ(seen.front().previousStats, first);
    EXPECT_EQ(cubit->state().statsStatus, SectionStatus::failure);
    EXPECT_EQ(cubit->state().previousStats, first);
}

TEST_F(DashboardCubitTest, RecentInvoicesComeNewestFirstWithTheirPartyAndAuthor)
{
    sql(QStringLiteral("INSERT INTO roles (id, name) VALUES (1, 'Cashier')"));
    sql(QStringLiteral(
        "INSERT INTO users (id, name, username, password, role_id) VALUES (4, 'Lina', 'lina', 'x', 1)"));
    const QDateTime t = todayAt(10, 0);
    sql(QStringLiteral(
            "INSERT INTO invoices (id, invoice_type, status, invoice_date, created_at, customer_id, "
            "supplier_id, user_id, net_total, due_amount, payment_type) VALUES "
            "('a', 'sale', 'confirmed', ?, NULL, 20, NULL, 4, 10, 0.004, 'cash'), "
            "('b', 'purchase', 'confirmed', ?, NULL, NULL, 30, NULL, 20, 0.01, 'deferred'), "
            "('c', 'weird', 'draft', ?, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
            "('d', 'offer', 'confirmed', NULL, ?, NULL, NULL, NULL, 5, 5, 'cash'), "
            "('e', 'sale', 'cancelled', ?, NULL, 20, NULL, NULL, 7, 7, 'cash'), "
            "('f', 'sale', 'confirmed', ?, NULL, 20, NULL, NULL, 1, 0, 'cash')"),
        { at(t), at(t), at(t.addSecs(-60)), at(t.addDays(1)), at(t.addSecs(-120)), at(t.addDays(-3)) });
    const std::vector<RecentInvoiceItem> items = test::await(recent.loadRecent());
    QStringList ids;
    for (const RecentInvoiceItem &i : items) {
        ids << i.invoiceId;
    }
    // Same date: the greater id first; the undated invoice after every dated one.
    EXPECT_EQ(ids,
        (QStringList { QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("e"),
            QStringLiteral("f") }));
    EXPECT_EQ(items[0].partyName, QStringLiteral("Nour"));
    EXPECT_TRUE(items[0].owes());
    EXPECT_EQ(items[1].partyName, QStringLiteral("Salma"));
    EXPECT_EQ(items[1].userName, QStringLiteral("Lina"));
    EXPECT_FALSE(items[1].owes()) << "0.004 is rounding, not a debt";
    EXPECT_FALSE(items[2].type.has_value());
    EXPECT_FALSE(items[2].partyName.has_value());
    EXPECT_FALSE(items[3].owes()) << "cancelled";

    sql(QStringLiteral("DELETE FROM invoices WHERE id IN ('a', 'b', 'c')"));
    const std::vector<RecentInvoiceItem> later = test::await(recent.loadRecent());
    ASSERT_EQ(later.back().invoiceId, QStringLiteral("d"));
    EXPECT_EQ(later.back().date, QDateTime::fromSecsSinceEpoch(t.addDays(1).toSecsSinceEpoch()));
    EXPECT_FALSE(later.back().showsPayment()) << "a quotation shows no payment";
}

TEST_F(DashboardCubitTest, NothingIsEmittedAfterClose)
{
    auto cubit = makeCubit();
    settle(*cubit);
    int changes = 0;
    QObject::connect(cubit.get(), &DashboardCubit::stateChanged, [&] { ++changes; });
    auto loading = cubit->loadRecentInvoices();
    cubit->close();
    test::await(std::move(loading));
    sql(QStringLiteral("UPDATE cash_vaults SET name = 'Renamed' WHERE id = 7"));
    QTest::qWait(50);
    EXPECT_EQ(changes, 1) << "only the loading state that came before close";
}

} // namespace dashboard_cubit_test
} // namespace
