#include "core/sync/push/sync_state.h"
#include "core/theme/appearance.h"
#include "design/foundation/korvo_label.h"
#include "features/auth/auth_ui_test_support.h"
#include "features/main/dashboard_fixture.h"
#include "features/main/data/services/dashboard_desktop_service.h"
#include "features/main/data/services/dashboard_stats_service.h"
#include "features/main/presentation/cubit/dashboard_cubit.h"
#include "features/main/presentation/cubit/dashboard_desktop_cubit.h"
#include "features/main/presentation/pages/dashboard_pages.h"
#include "features/main/presentation/widgets/desktop/desktop_deferred_tab.h"
#include "support/artifacts.h"
#include "support/eventually.h"

#include <QVBoxLayout>

namespace {
namespace dashboard_pages_ui_test {

using namespace korvo;

class DashboardPages : public test::DashboardFixture {
protected:
    DashboardPages()
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QDate today = now.date();
        sql(QStringLiteral("INSERT INTO products (id, name) VALUES (1, 'Green tea'), (2, 'Rice 5 kg')"));
        for (int day = 0; day < 30; ++day) {
            const QDateTime at(today.addDays(-day), QTime(10, 0));
            sql(QStringLiteral(
                    "INSERT INTO invoices (id, invoice_type, status, invoice_date, total_amount, net_total, "
                    "total_profit, paid_amount, payment_type, vault_id, customer_id) VALUES "
                    "(?, 'sale', 'confirmed', ?, ?, ?, ?, ?, 'cash', 7, 20)"),
                { QStringLiteral("s%1").arg(day), test::DashboardFixture::at(at), 100.0 + day * 7,
                    100.0 + day * 7, 20.0 + day, 100.0 + day * 7 });
        }
        sql(QStringLiteral(
                "INSERT INTO invoices (id, invoice_type, status, invoice_date, net_total, due_amount, "
                "payment_type, supplier_id) VALUES ('p1', 'purchase', 'confirmed', ?, 640, 40, 'deferred', "
                "30)"),
            { test::DashboardFixture::at(now.addSecs(-600)) });
        sql(QStringLiteral(
            "INSERT INTO invoice_items (invoice_id, product_id, quantity) VALUES ('s1', 1, 30)"));
        sql(QStringLiteral("UPDATE customers SET is_active = 1 WHERE id = 20"));
        DashboardProfitFigures figures;
        figures.totalSales = 100;
        figures.netProfit = 20;
        reports.figures.insert(today.startOfDay().toSecsSinceEpoch(), figures);
        figures.totalSales = 120;
        reports.figures.insert(today.addDays(-1).startOfDay().toSecsSinceEpoch(), figures);
        reports.lowStock = { { 2, QStringLiteral("Rice 5 kg") } };
    }

    std::unique_ptr<DesktopDashboardCubit> desktopCubit()
    {
        DesktopDashboardCubit::Inputs in;
        in.service = &service;
        in.database = database.get();
        in.seesHomeSummary = [this] { return rights.contains(QStringLiteral("dashboard.view_summary")); };
        return std::make_unique<DesktopDashboardCubit>(std::move(in));
    }
    std::unique_ptr<DashboardCubit> dashboardCubit()
    {
        DashboardCubit::Inputs in;
        in.database = database.get();
        in.decimals = [] { return 2; };
        in.stats = &stats;
        in.recentInvoices = &recent;
        in.currencyLabel = [](QString code) -> QCoro::Task<QString> { co_return code; };
        return std::make_unique<DashboardCubit>(std::move(in));
    }
    DashboardPageInputs inputs()
    {
        DashboardPageInputs in;
        in.actions.hasPermission = [this](const QString &code) { return rights.contains(code); };
        in.actions.openTab = [this](int tab) { openedTabs << tab; };
        in.store = &registry.store();
        in.online = [this] { return online; };
        in.syncState = &syncState;
        return in;
    }
    DesktopDashboardPage *desktopPage(QWidget *parent = nullptr)
    {
        auto desktop = desktopCubit();
        auto dashboard = dashboardCubit();
        test::await(desktop->loadAll());
        test::await(dashboard->loadRecentInvoices());
        test::await(dashboard->saveTarget(1000));
        return new DesktopDashboardPage(std::move(desktop), std::move(dashboard), inputs(), parent);
    }

    QStringList rights { QStringLiteral("dashboard.view_summary"), QStringLiteral("reports.view_profit") };
    bool online = true;
    QList<int> openedTabs;
    sync::SyncStateNotifier syncState;
    test::FakeDashboardReports reports;
    DesktopDashboardService service { [this] {
        DesktopDashboardService::Inputs in;
        in.database = database.get();
        in.reports = [this]() -> DashboardReportSource * { return &reports; };
        in.hasPermission = [this](const QString &code) { return rights.contains(code); };
        in.now = [] { return QDateTime::currentDateTime(); };
        return in;
    }() };
    DashboardStatsService stats { [this] {
        DashboardStatsService::Inputs in;
        in.database = database.get();
        in.now = [] { return QDateTime::currentDateTime(); };
        return in;
    }() };
    DashboardRecentInvoicesService recent { *database };
};

TEST_F(DashboardPages, ChartsAndListsStandSideBySideFromElevenHundred)
{
    std::unique_ptr<DesktopDashboardPage> page(desktopPage());
    for (const auto &[width, suffix] : { std::pair { 1099, "narrow" }, std::pair { 1100, "wide" } }) {
        page->resize(width, 900);
        page->show();
        TRY_ASSERT_TRUE(
            page->findChild<QWidget *>(QStringLiteral("dashboard-tables-") + QLatin1String(suffix)));
        EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("dashboard-charts-") + QLatin1String(suffix)))
            << width;
        EXPECT_EQ(page->isWide(), width >= DesktopDashboardPage::kWide);
    }
}

TEST_F(DashboardPages, WithoutTheSummaryRightOnlyTheListsAndTheSyncCentreShow)
{
    rights.clear();
    for (const bool companyOnline : { true, false }) {
        online = companyOnline;
        std::unique_ptr<DesktopDashboardPage> page(desktopPage());
        page->resize(1280, 900);
        page->show();
        EXPECT_FALSE(page->findChild<KpiRow *>());
        EXPECT_FALSE(page->findChild<SalesProfitChartCard *>());
        EXPECT_FALSE(page->findChild<CashVaultCard *>());
        EXPECT_TRUE(page->findChild<NotificationsPanel *>());
        EXPECT_EQ(bool(page->findChild<SyncCenterCard *>()), companyOnline);
    }
}

TEST_F(DashboardPages, ReturningToTheTabRefreshesOnceAndQuietly)
{
    QWidget holder;
    auto *marker = new main::DesktopTabVisibility(new QWidget, true, &holder);
    auto *host = marker->content();
    auto *layout = new QVBoxLayout(host);
    DesktopDashboardPage *page = desktopPage();
    layout->addWidget(page);
    holder.resize(1280, 900);
    holder.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->refreshCount(), 0) << "the first showing is the first load";

    marker->setTabVisible(false);
    syncState.markSyncing();
    syncState.markIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->refreshCount(), 0) << "hidden tabs wait";
    marker->setTabVisible(true);
    TRY_ASSERT_EQ(page->refreshCount(), 1);
    QTest::qWait(20);
    EXPECT_EQ(page->refreshCount(), 1);
    EXPECT_NE(page->desktopCubit().state().kpiStatus, SectionStatus::loading)
        << "a quiet refresh shows no spinner";
}

TEST_F(DashboardPages, AKpiCardOpensItsTab)
{
    std::unique_ptr<DesktopDashboardPage> page(desktopPage());
    page->resize(1280, 900);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    auto *row = page->findChild<KpiRow *>();
    ASSERT_TRUE(row);
    // The invoices card: after the sales and profit cards (the target card is off).
    QList<QWidget *> cards;
    for (QWidget *child : row->findChildren<QWidget *>()) {
        if (child->minimumHeight() == 170) {
            cards << child;
        }
    }
    ASSERT_GE(cards.size(), 5);
    QTest::mouseClick(cards[2], Qt::LeftButton);
    EXPECT_EQ(openedTabs, QList<int> { 10 });
}

TEST_F(DashboardPages, TheEyeMasksTheBalanceAndRemembersIt)
{
    DashboardPage page(dashboardCubit(), inputs());
    page.resize(400, 800);
    page.show();
    const auto amount
        = [&page] { return page.findChild<KorvoLabel *>(QStringLiteral("dashboard-daily-balance")); };
    TRY_ASSERT_TRUE(amount() && amount()->text() != QStringLiteral("0.00"));
    page.setAmountsShown(false);
    TRY_ASSERT_EQ(amount()->text(), QStringLiteral("••••"));
    TRY_ASSERT_EQ(registry.store().getBool(DashboardPage::kBalanceVisibility), std::optional<bool>(false));
}

TEST_F(DashboardPages, Screenshots)
{
    test::await(registry.store().setBool(QStringLiteral("show_daily_target"), true));
    for (const bool dark : { false, true }) {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            registry.appearance().dark = dark;
            test::useTranslations(
                registry, direction == Qt::RightToLeft ? QStringLiteral("ar") : QStringLiteral("en"));
            const QString look
                = QStringLiteral("%1_%2").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                    direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"));
            {
                std::unique_ptr<DesktopDashboardPage> page(desktopPage());
                page->setLayoutDirection(direction);
                page->resize(1280, 1500);
                page->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
                QTest::qWait(500);
                EXPECT_TRUE(test::saveArtifact(
                    page->grab().toImage(), QStringLiteral("dashboard_desktop_%1.png").arg(look)));
            }
            {
                auto dashboard = dashboardCubit();
                test::await(dashboard->loadRecentInvoices());
                test::await(dashboard->saveTarget(1500));
                DashboardPage page(std::move(dashboard), inputs());
                page.setLayoutDirection(direction);
                page.resize(400, 800);
                page.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
                QTest::qWait(300);
                EXPECT_TRUE(test::saveArtifact(
                    page.grab().toImage(), QStringLiteral("dashboard_phone_%1.png").arg(look)));
            }
        }
    }
    registry.appearance().dark = false;
}

} // namespace dashboard_pages_ui_test
} // namespace
