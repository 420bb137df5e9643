#include "core/theme/appearance.h"
#include "core/theme/window_metrics.h"
#include "features/auth/auth_ui_test_support.h"
#include "features/main/data/services/desktop_tabs.h"
#include "features/main/presentation/layers/desktop/desktop_main_layout.h"
#include "features/main/presentation/widgets/desktop/desktop_deferred_tab.h"
#include "support/artifacts.h"
#include "support/eventually.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
namespace desktop_shell_ui_test {

using namespace korvo;
using namespace korvo::main;

// A shell over its own hub and pages: products (2) and receipts (7) count their builds and
// refreshes; every other tab is the placeholder.
struct ShellFixture {
    ShellFixture()
    {
        pages.registerTopBarWidget([] {
            auto *badge = new QLabel(QStringLiteral("Hybrid"));
            badge->setObjectName(QStringLiteral("companyModeProbe"));
            return badge;
        });
        pages.registerDesktopPage(
            desktop_tab::dashboard, [this](int) { return dashboard = new QLabel(QStringLiteral("home")); });
        for (const int index : { desktop_tab::products, desktop_tab::receipts }) {
            pages.registerDesktopPage(index, [this](int sidebarIndex) {
                ++builds[sidebarIndex];
                return wrapDesktopSidebarRefresh(
                    new QLabel(QStringLiteral("tab %1").arg(sidebarIndex)),
                    [this, sidebarIndex](QWidget *) { ++refreshes[sidebarIndex]; }, sidebarIndex, &tabs);
            });
        }
    }

    DesktopShellInputs inputs()
    {
        DesktopShellInputs in;
        in.tabs = &tabs;
        in.pages = &pages;
        NavigationInputs nav;
        nav.has = [this](const QString &code) { return granted.contains(code); };
        in.items = buildDesktopNavigationItems(nav);
        in.has = nav.has;
        in.noPermission = [this](QWidget *) { ++refusals; };
        in.goToMain = [this] { ++wentToMain; };
        in.openSettings = [this] { ++settingsOpened; };
        in.userName = QStringLiteral("Nadia Belkacem");
        in.fadeMs = 60;
        return in;
    }

    std::unique_ptr<DesktopMainLayout> shell()
    {
        auto layout = std::make_unique<DesktopMainLayout>(inputs());
        layout->resize(1280, 800);
        layout->show();
        return layout;
    }

    test::TestRegistry registry;
    DesktopTabs tabs;
    TabPageRegistry pages;
    QSet<QString> granted { QStringLiteral("products.view"), QStringLiteral("receipts.view") };
    QHash<int, int> builds;
    QHash<int, int> refreshes;
    int refusals = 0;
    int wentToMain = 0;
    int settingsOpened = 0;
    QWidget *dashboard = nullptr;
};

void tap(DesktopMainLayout &shell, int index)
{
    DesktopNavItem *row = shell.sidebar()->row(index);
    ASSERT_TRUE(row) << index;
    QTest::mouseClick(row, Qt::LeftButton);
}

TEST(DesktopShell, ARefusedEntryLeavesTabAndHighlightAsTheyWere)
{
    ShellFixture fx;
    auto shell = fx.shell();
    tap(*shell, desktop_tab::suppliers);
    EXPECT_EQ(fx.refusals, 1);
    EXPECT_FALSE(shell->isSwitching());
    EXPECT_EQ(shell->currentIndex(), 0);
    EXPECT_TRUE(shell->sidebar()->row(0)->isSelected());
    EXPECT_FALSE(shell->sidebar()->row(desktop_tab::suppliers)->isSelected());
    EXPECT_FALSE(shell->deferredTab(desktop_tab::suppliers)->built());

    // Entries without a permission always open.
    tap(*shell, desktop_tab::employees);
    TRY_ASSERT_EQ(shell->currentIndex(), desktop_tab::employees);
    EXPECT_EQ(fx.refusals, 1);
    EXPECT_EQ(shell->topBar()->breadcrumb(), QStringLiteral("employees.title"));
    // Other features' top-bar widgets sit in the bar.
    EXPECT_TRUE(shell->topBar()->findChild<QLabel *>(QStringLiteral("companyModeProbe")));

    // The settings footer checks its own right.
    QTest::mouseClick(shell->sidebar()->settingsFooter(), Qt::LeftButton);
    EXPECT_EQ(fx.refusals, 2);
    fx.granted.insert(QStringLiteral("system.view_settings"));
    QTest::mouseClick(shell->sidebar()->settingsFooter(), Qt::LeftButton);
    EXPECT_EQ(fx.settingsOpened, 1);
}

TEST(DesktopShell, ASecondSwitchWhileFadingReplacesTheFirst)
{
    ShellFixture fx;
    auto shell = fx.shell();
    TRY_ASSERT_EQ(shell->contentOpacity(), 1.0);
    shell->switchToTab(desktop_tab::products);
    ASSERT_TRUE(shell->isSwitching());
    shell->switchToTab(desktop_tab::receipts);
    TRY_ASSERT_TRUE(!shell->isSwitching());
    EXPECT_EQ(shell->currentIndex(), desktop_tab::receipts);
    EXPECT_EQ(fx.tabs.visibleTab(), desktop_tab::receipts);
    EXPECT_EQ(fx.builds.value(desktop_tab::products), 0);
    EXPECT_EQ(fx.builds.value(desktop_tab::receipts), 1);
    EXPECT_TRUE(shell->sidebar()->row(desktop_tab::receipts)->isSelected());
    TRY_ASSERT_EQ(shell->contentOpacity(), 1.0);

    // Asked back to the tab shown while fading away from it: it stays, nothing is refreshed.
    shell->switchToTab(desktop_tab::dashboard);
    shell->switchToTab(desktop_tab::receipts);
    TRY_ASSERT_TRUE(!shell->isSwitching());
    EXPECT_EQ(shell->currentIndex(), desktop_tab::receipts);
    EXPECT_EQ(fx.refreshes.value(desktop_tab::receipts), 0);
}

TEST(DesktopShell, BuildsATabOnItsFirstVisitAndRefreshesItOncePerReturn)
{
    ShellFixture fx;
    auto shell = fx.shell();
    // The dashboard is live from the start; the others wait for their first visit.
    EXPECT_FALSE(shell->deferredTab(desktop_tab::products)->built());

    tap(*shell, desktop_tab::products);
    TRY_ASSERT_EQ(shell->currentIndex(), desktop_tab::products);
    TRY_ASSERT_TRUE(!shell->isSwitching());
    EXPECT_EQ(fx.builds.value(desktop_tab::products), 1);
    EXPECT_EQ(fx.refreshes.value(desktop_tab::products), 0);

    // The tab already shown: no fade, no refresh.
    tap(*shell, desktop_tab::products);
    EXPECT_FALSE(shell->isSwitching());
    EXPECT_EQ(fx.refreshes.value(desktop_tab::products), 0);

    for (int round = 1; round <= 2; ++round) {
        tap(*shell, desktop_tab::dashboard);
        TRY_ASSERT_TRUE(!shell->isSwitching() && shell->currentIndex() == 0);
        tap(*shell, desktop_tab::products);
        TRY_ASSERT_TRUE(!shell->isSwitching() && shell->currentIndex() == desktop_tab::products);
        EXPECT_EQ(fx.refreshes.value(desktop_tab::products), round);
    }
    EXPECT_EQ(fx.builds.value(desktop_tab::products), 1);

    // A placeholder tab registered nothing: shown again quietly.
    tap(*shell, desktop_tab::employees);
    TRY_ASSERT_TRUE(!shell->isSwitching() && shell->currentIndex() == desktop_tab::employees);
    EXPECT_EQ(
        shell->deferredTab(desktop_tab::employees)->screen()->objectName(), QStringLiteral("tabPlaceholder"));
}

TEST(DesktopShell, TheDashboardLearnsOfEachReturnOnce)
{
    ShellFixture fx;
    auto shell = fx.shell();
    QList<bool> seen;
    ASSERT_TRUE(fx.dashboard);
    DesktopTabVisibility::watch(fx.dashboard, [&](bool visible) { seen << visible; });
    ASSERT_EQ(seen, QList<bool> { true });

    shell->switchToTab(desktop_tab::products);
    TRY_ASSERT_TRUE(!shell->isSwitching());
    shell->switchToTab(desktop_tab::receipts);
    TRY_ASSERT_TRUE(!shell->isSwitching());
    shell->switchToTab(desktop_tab::dashboard);
    TRY_ASSERT_TRUE(!shell->isSwitching());
    // Hidden once and shown once, whatever happened in between.
    EXPECT_EQ(seen, (QList<bool> { true, false, true }));
}

TEST(DesktopShell, AFrameGoesBackToTheShellWithTheTappedTab)
{
    ShellFixture fx;
    {
        // No shell under the frame: the request waits for the next shell's first frame.
        DesktopShellFrame frame(new QLabel(QStringLiteral("invoice")), desktop_tab::invoices, fx.inputs());
        frame.resize(1280, 800);
        frame.show();
        EXPECT_TRUE(frame.sidebar()->row(desktop_tab::invoices)->isSelected());
        QTest::mouseClick(frame.sidebar()->row(desktop_tab::products), Qt::LeftButton);
        QTest::mouseClick(frame.sidebar()->row(desktop_tab::receipts), Qt::LeftButton);
        EXPECT_EQ(fx.wentToMain, 2);
        EXPECT_EQ(fx.tabs.pendingTab(), desktop_tab::receipts);
        // Refused entries neither go back nor ask.
        QTest::mouseClick(frame.sidebar()->row(desktop_tab::suppliers), Qt::LeftButton);
        EXPECT_EQ(fx.wentToMain, 2);
        EXPECT_EQ(fx.refusals, 1);
    }
    auto shell = fx.shell();
    TRY_ASSERT_TRUE(shell->currentIndex() == desktop_tab::receipts && !shell->isSwitching());
    EXPECT_FALSE(fx.tabs.pendingTab());
    EXPECT_EQ(fx.builds.value(desktop_tab::products), 0);

    // A shell still under the frame switches at once.
    DesktopShellFrame frame(
        new QLabel(QStringLiteral("branch order")), desktop_tab::branchOrders, fx.inputs());
    EXPECT_FALSE(frame.sidebar()->row(desktop_tab::branchOrders)); // feature off: no entry
    QTest::mouseClick(frame.sidebar()->row(desktop_tab::products), Qt::LeftButton);
    EXPECT_FALSE(fx.tabs.pendingTab());
    TRY_ASSERT_TRUE(shell->currentIndex() == desktop_tab::products && !shell->isSwitching());

    // One collapse flag for the whole run.
    QTest::mouseClick(shell->sidebar()->toggleButton(), Qt::LeftButton);
    EXPECT_FALSE(frame.sidebar()->isExpanded());
    DesktopShellFrame later(new QLabel, desktop_tab::invoices, fx.inputs());
    EXPECT_FALSE(later.sidebar()->isExpanded());
    TRY_ASSERT_EQ(shell->sidebar()->width(), DesktopSidebar::kCollapsedWidth);
    EXPECT_EQ(shell->sidebar()->row(desktop_tab::products)->toolTip(), QStringLiteral("products"));
    QTest::mouseClick(later.sidebar()->toggleButton(), Qt::LeftButton);
    EXPECT_TRUE(shell->sidebar()->isExpanded());
    EXPECT_TRUE(shell->sidebar()->row(desktop_tab::products)->toolTip().isEmpty());
}

TEST(DesktopTopBar, TheUserMenuOffersSwitchingOnlyOfflineAndTheBarGrowsWithText)
{
    struct Case {
        bool offlineOnly;
        double textFactor;
        QStringList labels;
        int height;
    };
    const QString profile = QStringLiteral("profile");
    const QString logout = QStringLiteral("logout");
    const Case cases[] = {
        { false, 1.0, { profile, {}, logout }, 56 },
        { true, 1.0, { profile, {}, QStringLiteral("switch_user"), {}, logout }, 56 },
        { false, 1.5, { profile, {}, logout }, 68 },
    };
    for (const Case &c : cases) {
        test::TestRegistry registry;
        registry.appearance().textFactor = c.textFactor;
        DesktopTopBar bar({}, 0, QString(), c.offlineOnly, {});
        EXPECT_EQ(bar.menuLabels(), c.labels) << c.offlineOnly;
        EXPECT_EQ(bar.height(), c.height) << c.textFactor;
    }
}

TEST(DesktopNavigation, OptionalEntriesFollowRightsAndFeatures)
{
    struct Case {
        const char *name;
        QStringList codes;
        bool branchOrders;
        bool salesRoutes;
    };
    const Case cases[] = {
        { "no route right, branch orders off", {}, false, false },
        { "one van right is enough", { QStringLiteral("routes.van_cash") }, false, true },
        { "branch orders on", {}, true, false },
    };
    for (const Case &c : cases) {
        NavigationInputs inputs;
        inputs.has = [&c](const QString &code) { return c.codes.contains(code); };
        inputs.branchOrdersEnabled = c.branchOrders;
        const auto items = buildDesktopNavigationItems(inputs);
        QList<int> order;
        for (const auto &item : items)
            order << item.index;
        EXPECT_EQ(order.mid(0, 3), (QList<int> { 0, 14, 1 })) << c.name;
        EXPECT_EQ(order.contains(desktop_tab::salesRoutes), c.salesRoutes) << c.name;
        EXPECT_EQ(order.contains(desktop_tab::branchOrders), c.branchOrders) << c.name;
        EXPECT_TRUE(order.contains(desktop_tab::storeOrders)) << c.name;
        EXPECT_EQ(order.last(), desktop_tab::support) << c.name;
        EXPECT_EQ(order.size(), 18 + int(c.salesRoutes) + int(c.branchOrders)) << c.name;
    }
}

TEST(DesktopShell, Screenshots)
{
    for (const bool dark : { false, true }) {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            ShellFixture fx;
            fx.registry.appearance().dark = dark;
            test::useTranslations(
                fx.registry, direction == Qt::RightToLeft ? QStringLiteral("ar") : QStringLiteral("en"));
            auto in = fx.inputs();
            in.offlineOnly = true;
            DesktopMainLayout shell(in);
            shell.setLayoutDirection(direction);
            shell.resize(1280, 800);
            shell.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
            shell.switchToTab(desktop_tab::reports);
            TRY_ASSERT_TRUE(!shell.isSwitching() && shell.contentOpacity() == 1.0);
            const QString look
                = QStringLiteral("%1_%2").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                    direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"));
            EXPECT_TRUE(test::saveArtifact(
                shell.grab().toImage(), QStringLiteral("main_desktop_shell_%1.png").arg(look)));
        }
    }
}

} // namespace desktop_shell_ui_test
} // namespace
