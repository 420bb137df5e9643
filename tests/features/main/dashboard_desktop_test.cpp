#include "features/main/dashboard_fixture.h"
#include "features/main/data/services/dashboard_desktop_service.h"
#include "features/main/presentation/cubit/dashboard_desktop_cubit.h"
#include "support/eventually.h"

namespace {
namespace dashboard_desktop_test {

using namespace korvo;

class DesktopDashboardTest : public test::DashboardFixture {
protected:
    DesktopDashboardService::Inputs serviceInputs()
    {
        DesktopDashboardService::Inputs in;
        in.database = database.get();
        in.reports = [this]() -> DashboardReportSource * { return withReports ? &reports : nullptr; };
        in.hasPermission = [this](const QString &code) { return rights.contains(code); };
        in.now = [this] { return now; };
        return in;
    }
    std::unique_ptr<DesktopDashboardCubit> makeCubit()
    {
        DesktopDashboardCubit::Inputs in;
        in.service = &service;
        in.database = database.get();
        in.seesHomeSummary = [this] { return rights.contains(QStringLiteral("dashboard.view_summary")); };
        in.isOnline = [] { return true; };
        in.drainQueue = [this]() -> QCoro::Task<void> {
            ++drains;
            co_return;
        };
        return std::make_unique<DesktopDashboardCubit>(std::move(in));
    }
    void sale(const QString &id, const QString &type, const QDateTime &date, double total, double profit,
        const db::SqlValue &rate = db::SqlValue())
    {
        sql(QStringLiteral(
                "INSERT INTO invoices (id, invoice_type, status, invoice_date, total_amount, discount, "
                "loyalty_discount, exchange_rate, total_profit) VALUES (?, ?, 'confirmed', ?, ?, 1, 0, ?, "
                "?)"),
            { id, type, at(date), total, rate, profit });
    }

    QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(15, 20));
    QStringList rights { QStringLiteral("dashboard.view_summary") };
    bool withReports = true;
    test::FakeDashboardReports reports;
    int drains = 0;
    DesktopDashboardService service { serviceInputs() };
};

TEST_F(DesktopDashboardTest, DeltasDivideByTheSizeOfYesterday)
{
    struct Case {
        double today;
        double yesterday;
        std::optional<double> delta;
    };
    for (const Case &c :
        { Case { 5, 10, -50.0 }, Case { 5, 4, 25.0 }, Case { -5, -10, 50.0 }, Case { 7, 0, std::nullopt } }) {
        EXPECT_EQ((KpiComparison { c.today, c.yesterday }.changePercent()), c.delta)
            << c.today << " " << c.yesterday;
    }
}

TEST_F(DesktopDashboardTest, TodaysFiguresCompareCalendarDays)
{
    const QDateTime today = now.date().startOfDay();
    const QDateTime yesterday = now.date().addDays(-1).startOfDay();
    DashboardProfitFigures t;
    t.totalSales = 500;
    t.salesReturns = 50;
    t.discounts = 20;
    t.loyaltyRedemptions = 30;
    t.netProfit = -40;
    DashboardProfitFigures y;
    y.totalSales = 800;
    y.netProfit = -80;
    reports.figures.insert(today.toSecsSinceEpoch(), t);
    reports.figures.insert(yesterday.toSecsSinceEpoch(), y);
    reports.collected = 33;
    sale(QStringLiteral("a"), QStringLiteral("sale"), today, 10, 1);
    sale(QStringLiteral("b"), QStringLiteral("sale"), today.addSecs(-1), 10, 1);
    sale(QStringLiteral("c"), QStringLiteral("sale"), yesterday, 10, 1);
    sql(QStringLiteral("INSERT INTO customers (id, name, created_at) VALUES (40, 'New', ?), (41, 'Old', ?)"),
        { at(now), at(yesterday.addSecs(-1)) });

    const TodayKpis kpis = test::await(service.loadTodayKpis());
    EXPECT_EQ(kpis.netSales, (KpiComparison { 400, 800 }));
    EXPECT_EQ(kpis.netProfit, (KpiComparison { -40, -80 }));
    EXPECT_EQ(kpis.saleInvoices, (KpiComparison { 1, 2 }));
    EXPECT_EQ(kpis.customersAdded, (KpiComparison { 1, 0 }));
    EXPECT_DOUBLE_EQ(kpis.collectedToday, 33);
    EXPECT_DOUBLE_EQ(*kpis.netProfit.changePercent(), 50.0) << "a loss halved is a rise";
}

TEST_F(DesktopDashboardTest, WithoutTheReportsTheFiguresFailInsteadOfShowingZeros)
{
    withReports = false;
    auto cubit = makeCubit();
    test::await(cubit->loadAll());
    EXPECT_EQ(cubit->state().kpiStatus, SectionStatus::failure);
    EXPECT_FALSE(cubit->state().kpis);
    EXPECT_EQ(cubit->state().alertsStatus, SectionStatus::failure);
    EXPECT_EQ(cubit->state().chartStatus, SectionStatus::ready);
    EXPECT_EQ(cubit->state().syncStatus, SectionStatus::ready);
}

TEST_F(DesktopDashboardTest, ChartBucketsAreLocalDaysWithReturnsSubtracted)
{
    const QDateTime today = now.date().startOfDay();
    const QDateTime yesterday = now.date().addDays(-1).startOfDay();
    sale(QStringLiteral("a"), QStringLiteral("sale"), yesterday.addSecs(9 * 3600), 101, 30);
    sale(QStringLiteral("b"), QStringLiteral("return_sale"), yesterday.addSecs(10 * 3600), 21, 5);
    sale(QStringLiteral("c"), QStringLiteral("sale"), today.addMSecs(-1), 11, 2);
    sale(QStringLiteral("d"), QStringLiteral("sale"), today, 5, 1, 135.0);
    sale(QStringLiteral("e"), QStringLiteral("sale"), now.date().addDays(-30).startOfDay(), 1000, 1000);

    const std::vector<DailySalesPoint> days = test::await(service.loadSalesLast30Days());
    ASSERT_EQ(days.size(), 30u);
    EXPECT_EQ(days.front().time, now.date().addDays(-29).startOfDay());
    EXPECT_EQ(days.back().time, today);
    // (101 - 1) - (21 - 1) + (11 - 1); profits 30 - 5 + 2.
    EXPECT_EQ(days[28], (DailySalesPoint { yesterday, 90, 27 }));
    EXPECT_EQ(days[29], (DailySalesPoint { today, 540, 1 })) << "converted at its rate";
    EXPECT_EQ(days[0], (DailySalesPoint { days[0].time, 0, 0 }));

    const std::vector<DailySalesPoint> hours = test::await(service.loadSalesLast24Hours());
    ASSERT_EQ(hours.size(), 24u);
    EXPECT_EQ(hours.back().time, QDateTime(now.date(), QTime(15, 0)));
    EXPECT_EQ(hours[23 - 15].time, today);
    EXPECT_DOUBLE_EQ(hours[23 - 15].sales, 540);
    EXPECT_DOUBLE_EQ(hours[23 - 16].sales, 10);
}

TEST_F(DesktopDashboardTest, StockoutsAreOrderedByDaysOfCover)
{
    addBoxedProduct(1, 1);
    addProduct(2);
    addProduct(3);
    addProduct(4);
    sql(QStringLiteral("UPDATE products SET is_active = 0 WHERE id = 4"));
    sql(QStringLiteral(
        "INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (1, 1, 20), (1, 2, 4), "
        "(3, 1, 100)"));
    sql(QStringLiteral(
            "INSERT INTO invoices (id, invoice_type, status, invoice_date) VALUES "
            "('s', 'sale', 'confirmed', ?), ('old', 'sale', 'confirmed', ?), ('dr', 'sale', 'draft', ?)"),
        { at(now.addDays(-1)), at(now.addDays(-8)), at(now.addDays(-1)) });
    // Product 1: one box of 12 a day for a week against 24 in stock, 2 days of cover.
    sql(QStringLiteral("INSERT INTO invoice_items (invoice_id, product_id, unit_id, quantity) VALUES "
                       "('s', 1, 5, 7), ('s', 2, NULL, 7), ('s', 3, NULL, 7), ('s', 4, NULL, 70), "
                       "('old', 3, NULL, 1000), ('dr', 3, NULL, 1000)"));
    const std::vector<StockoutForecastItem> items = inDb([this](db::AppDatabase &d) {
        return DesktopDashboardService::stockoutForecast(d.connection(), now);
    });
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], (StockoutForecastItem { QStringLiteral("Product 2"), 0, 1 }));
    EXPECT_EQ(items[1], (StockoutForecastItem { QStringLiteral("Product 1"), 24, 12 }));
}

TEST_F(DesktopDashboardTest, AlertsCountDebtsReturnsAndLowStock)
{
    sql(QStringLiteral("INSERT INTO customers (id, name, balance, is_active) VALUES (41, 'Zero', 0, 1), "
                       "(42, 'Gone', 50, 0), (43, 'Owes', 0.5, 1)"));
    sql(QStringLiteral("INSERT INTO invoices (id, invoice_type, status, invoice_date) VALUES "
                       "('r1', 'return_sale', 'confirmed', ?), ('r2', 'return_sale', 'confirmed', ?)"),
        { at(now.addDays(-6)), at(now.addDays(-8)) });
    for (int i = 1; i <= 7; ++i) {
        reports.lowStock.push_back(DashboardLowStockItem { i, QStringLiteral("Low %1").arg(i) });
    }
    const AlertsSummary alerts = test::await(service.loadAlerts());
    EXPECT_EQ(alerts.overdueDebtCount, 1) << "Owes; Salma has no active flag, Zero no debt, Gone is inactive";
    EXPECT_EQ(alerts.recentReturnCount, 1);
    EXPECT_EQ(alerts.lowStockCount, 7);
    EXPECT_EQ(alerts.lowStockNames.size(), 5);
    EXPECT_EQ(alerts.purchaseSuggestionCount, 0) << "no right to the suggestions";

    rights << QStringLiteral("inventory.purchase_suggestions");
    EXPECT_EQ(test::await(service.loadAlerts()).purchaseSuggestionCount, std::nullopt)
        << "no suggestion source registered";
}

TEST_F(DesktopDashboardTest, WithoutTheSummaryRightOnlyAlertsAndOutboxLoad)
{
    rights.clear();
    auto cubit = makeCubit();
    test::await(cubit->loadAll());
    EXPECT_EQ(cubit->state().kpiStatus, SectionStatus::initial);
    EXPECT_EQ(cubit->state().chartStatus, SectionStatus::initial);
    EXPECT_EQ(cubit->state().alertsStatus, SectionStatus::ready);
    EXPECT_EQ(cubit->state().syncStatus, SectionStatus::ready);
}

TEST_F(DesktopDashboardTest, ChartPeriodReloadsOnlyToOrFromHours)
{
    auto cubit = makeCubit();
    test::await(cubit->loadChart());
    ASSERT_EQ(cubit->state().chartPoints.size(), 30u);
    std::vector<DesktopDashboardState> seen;
    QObject::connect(cubit.get(), &DesktopDashboardCubit::stateChanged,
        [&](const DesktopDashboardState &s) { seen.push_back(s); });

    test::await(cubit->setChartPeriod(ChartPeriod::days30));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(cubit->state().chartPoints.size(), 30u);
    test::await(cubit->setChartPeriod(ChartPeriod::days30));
    EXPECT_EQ(seen.size(), 1u) << "the period already shown";
    test::await(cubit->setChartPeriod(ChartPeriod::hours24));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].chartStatus, SectionStatus::loading);
    EXPECT_EQ(cubit->state().chartPoints.size(), 24u);
}

TEST_F(DesktopDashboardTest, TheOutboxCountFollowsOnceLoadedAndSyncNowRetriesFailures)
{
    auto cubit = makeCubit();
    const auto row = [this](const QString &status) {
        sql(QStringLiteral(
                "INSERT INTO pending_syncs (entity_type, local_id, operation, endpoint, http_method, "
                "payload, "
                "status, created_at, updated_at) VALUES ('customer', '1', 'create', '/customers', 'POST', "
                "'{}', ?, ?, ?)"),
            { status, at(now), at(now) });
    };
    row(QStringLiteral("pending"));
    QTest::qWait(50);
    EXPECT_FALSE(cubit->state().syncInfo) << "nothing to update before the first load";

    row(QStringLiteral("failed"));
    row(QStringLiteral("failed"));
    test::await(cubit->loadSyncInfo());
    EXPECT_EQ(cubit->state().syncInfo->pendingCount, 1);
    EXPECT_EQ(cubit->state().syncInfo->failedCount, 2);
    row(QStringLiteral("pending"));
    TRY_ASSERT_EQ(cubit->state().syncInfo->pendingCount, 2);

    test::await(cubit->syncNow());
    EXPECT_EQ(drains, 1);
    EXPECT_EQ(cubit->state().syncInfo->failedCount, 0);
    EXPECT_EQ(cubit->state().syncInfo->pendingCount, 4);
}

} // namespace dashboard_desktop_test
} // namespace
