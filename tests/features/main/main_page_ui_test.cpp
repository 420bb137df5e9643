#include "core/settings/preference_store.h"
#include "core/theme/appearance.h"
#include "core/theme/window_metrics.h"
#include "design/components/korvo_dialog.h"
#include "design/layout/adaptive_layout.h"
#include "design/widgets/pin_code_dialog.h"
#include "features/auth/auth_ui_test_support.h"
#include "features/auth/data/pin_code_service.h"
#include "features/main/data/services/desktop_tabs.h"
#include "features/main/presentation/layers/desktop/desktop_main_layout.h"
#include "features/main/presentation/layers/mobile/main_mobile_layout.h"
#include "features/main/presentation/pages/main_page.h"
#include "features/main/presentation/widgets/desktop/desktop_deferred_tab.h"
#include "router/app_router.h"
#include "router/route_definitions/route_lists.h"
#include "support/artifacts.h"
#include "support/async.h"
#include "support/eventually.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {
namespace main_page_ui_test {

using namespace korvo;
using namespace korvo::main;

struct CountingReadiness : HomeReadiness {
    void appReady() override { ++ready; }
    void appClosed() override { ++closed; }
    int ready = 0;
    int closed = 0;
};

// One process's worth of main pages: the same unlock flag, a real PIN lock over the store.
struct MainPageFixture {
    MainPageFixture()
    {
        registry.registry().registerSingleton<PinCodeChecker>(pin);
        host.resize(1280, 800);
        new QVBoxLayout(&host);
        host.show();
    }

    MainPageInputs inputs()
    {
        auto in = MainPageInputs {};
        in.unlock = &unlock;
        in.pinEnabled = [this] { return pin.isPinCodeEnabled(); };
        in.showPin = [](QWidget *anchor, std::function<void(bool)> onResult) {
            return PinCodeDialog::showVerifyDialog(anchor, std::move(onResult),
                QStringLiteral("enter_pin_to_unlock"), QStringLiteral("unlock_app"), false);
        };
        in.readiness = &readiness;
        in.mobile = [this] { return new MainMobileLayout(mobileInputs()); };
        in.desktop = [this] {
            DesktopShellInputs shell;
            shell.tabs = &desktopTabs;
            shell.pages = &pages;
            shell.has = [](const QString &) { return true; };
            shell.fadeMs = 10;
            return new DesktopMainLayout(shell);
        };
        return in;
    }

    MobileLayoutInputs mobileInputs()
    {
        MobileLayoutInputs in;
        in.pages = &pages;
        in.tabs = &mobileTabs;
        in.has = [this](const QString &code) { return granted.contains(code); };
        in.noPermission = [this](QWidget *) { ++refusals; };
        in.openBarcodeSale = [this] { ++sales; };
        in.leaveApp = [this] { ++left; };
        return in;
    }

    MainPage *page()
    {
        auto *created = new MainPage(inputs());
        host.layout()->addWidget(created);
        created->show();
        return created;
    }

    PinCodeDialog *pinPad() const
    {
        const auto pads = host.findChildren<PinCodeDialog *>();
        return pads.isEmpty() ? nullptr : pads.last();
    }

    void type(const char *pinCode)
    {
        for (const char *c = pinCode; *c; ++c)
            pinPad()->pressDigit(*c - '0');
    }

    test::TestRegistry registry;
    PinCodeService pin { registry.store() };
    AppUnlockFlag unlock;
    CountingReadiness readiness;
    DesktopTabs desktopTabs;
    MobileTabs mobileTabs;
    TabPageRegistry pages;
    QSet<QString> granted;
    int refusals = 0;
    int sales = 0;
    int left = 0;
    QWidget host;
};

TEST(MainPage, WithoutAPinTheHomeIsReadyAfterTheFirstFrame)
{
    MainPageFixture fx;
    MainPage *page = fx.page();
    TRY_ASSERT_EQ(fx.readiness.ready, 1);
    EXPECT_FALSE(page->pinDialog());
    EXPECT_TRUE(fx.unlock.isUnlocked());
    delete page;
    EXPECT_EQ(fx.readiness.closed, 1);
}

TEST(MainPage, ThePinIsAskedOncePerProcess)
{
    MainPageFixture fx;
    ASSERT_TRUE(test::await(fx.pin.enablePinCode(QStringLiteral("2580"))));

    MainPage *first = fx.page();
    TRY_ASSERT_TRUE(fx.pinPad() != nullptr);
    fx.type("1111");
    TRY_ASSERT_TRUE(!fx.pinPad()->errorText().isEmpty());
    EXPECT_EQ(fx.readiness.ready, 0);
    EXPECT_FALSE(fx.unlock.isUnlocked());
    // The pad cannot be dismissed: Escape leaves it up.
    QTest::keyClick(first->pinDialog(), Qt::Key_Escape);
    EXPECT_TRUE(first->pinDialog());

    fx.pinPad()->pressClear();
    fx.type("2580");
    TRY_ASSERT_EQ(fx.readiness.ready, 1);
    EXPECT_TRUE(fx.unlock.isUnlocked());

    // Sign-out and a new home in the same run: no pad, ready at once.
    delete first;
    MainPage *second = fx.page();
    TRY_ASSERT_EQ(fx.readiness.ready, 2);
    EXPECT_FALSE(second->pinDialog());
    EXPECT_FALSE(fx.pinPad());
    delete second;
}

TEST(MainPage, AHomeGoneWhileThePadIsUpUnlocksButSignalsNothing)
{
    MainPageFixture fx;
    ASSERT_TRUE(test::await(fx.pin.enablePinCode(QStringLiteral("2580"))));
    MainPage *page = fx.page();
    TRY_ASSERT_TRUE(fx.pinPad() != nullptr);
    delete page;
    fx.type("2580");
    TRY_ASSERT_TRUE(fx.unlock.isUnlocked());
    QTest::qWait(50);
    EXPECT_EQ(fx.readiness.ready, 0);
}

TEST(MainPage, TheWindowWidthPicksThePhoneOrTheDesktopHome)
{
    struct Case {
        double width;
        double height;
        bool desktop;
    };
    for (const Case c : { Case { 1000, 800, false }, Case { 1001, 800, true }, Case { 390, 844, false } }) {
        MainPageFixture fx;
        fx.registry.registry().get<WindowMetrics>().record(c.width, c.height);
        MainPage *page = fx.page();
        EXPECT_EQ(page->adaptiveLayout()->isDesktop(), c.desktop) << c.width;
        // The key of the shown layout reaches it; the other reaches nothing.
        EXPECT_EQ(fx.desktopTabs.hasShell(), c.desktop) << c.width;
        EXPECT_EQ(fx.mobileTabs.hasLayout(), !c.desktop) << c.width;
        EXPECT_EQ(fx.desktopTabs.openDesktopTab(desktop_tab::reports), c.desktop) << c.width;
        delete page;
        EXPECT_FALSE(fx.desktopTabs.hasShell());
        EXPECT_FALSE(fx.mobileTabs.hasLayout());
    }
}

TEST(MainMobileLayout, TabsNeedTheirRightsAndTheDashboardIsBuiltAnewOnReturn)
{
    MainPageFixture fx;
    int dashboards = 0;
    fx.pages.registerMobilePage(mobile_tab::dashboard, [&dashboards] {
        ++dashboards;
        return new QLabel(QStringLiteral("dashboard"));
    });
    MainMobileLayout layout(fx.mobileInputs());
    layout.resize(390, 844);
    layout.show();
    EXPECT_EQ(dashboards, 1);

    QTest::mouseClick(layout.bottomBar()->tabButton(mobile_tab::settings), Qt::LeftButton);
    QTest::mouseClick(layout.bottomBar()->tabButton(mobile_tab::assistant), Qt::LeftButton);
    EXPECT_EQ(fx.refusals, 2);
    EXPECT_EQ(layout.currentIndex(), mobile_tab::dashboard);
    EXPECT_EQ(layout.bottomBar()->currentIndex(), mobile_tab::dashboard);

    QTest::mouseClick(layout.bottomBar()->tabButton(mobile_tab::support), Qt::LeftButton);
    EXPECT_EQ(layout.currentIndex(), mobile_tab::support);
    EXPECT_EQ(layout.currentPage()->objectName(), QStringLiteral("tabPlaceholder"));
    fx.granted.insert(QStringLiteral("system.view_settings"));
    EXPECT_TRUE(fx.mobileTabs.openMobileTab(mobile_tab::settings));
    EXPECT_EQ(layout.currentIndex(), mobile_tab::settings);
    QTest::mouseClick(layout.bottomBar()->tabButton(mobile_tab::dashboard), Qt::LeftButton);
    EXPECT_EQ(dashboards, 2);

    // The scan button opens a sale only with "invoices.add".
    QTest::mouseClick(layout.bottomBar()->scanButton(), Qt::LeftButton);
    EXPECT_EQ(fx.sales, 0);
    EXPECT_EQ(fx.refusals, 3);
    fx.granted.insert(QStringLiteral("invoices.add"));
    QTest::mouseClick(layout.bottomBar()->scanButton(), Qt::LeftButton);
    EXPECT_EQ(fx.sales, 1);
}

TEST(MainMobileLayout, BackAsksFirstAndOnlyLeaveLeaves)
{
    MainPageFixture fx;
    auto *layout = new MainMobileLayout(fx.mobileInputs());
    fx.host.layout()->addWidget(layout);
    layout->show();
    for (const bool leave : { false, true }) {
        QTest::keyClick(layout, Qt::Key_Escape);
        auto *modal = fx.host.findChild<KorvoModal *>();
        ASSERT_TRUE(modal);
        modal->finish(leave ? 1 : 0);
        TRY_ASSERT_TRUE(
            fx.host.findChild<KorvoModal *>() == nullptr || fx.host.findChild<KorvoModal *>() != modal);
        EXPECT_EQ(fx.left, leave ? 1 : 0);
        EXPECT_EQ(layout->currentIndex(), mobile_tab::dashboard);
    }
}

TEST(MainBottomNavBar, KeepsPagesClearOfItself)
{
    EXPECT_EQ(MainBottomNavBar::clearance(0), 74);
    EXPECT_EQ(MainBottomNavBar::clearanceWithFab(0), 108);
    EXPECT_EQ(MainBottomNavBar::clearance(34), 96);
    EXPECT_EQ(MainBottomNavBar::clearanceWithFab(34), 130);
    MainBottomNavBar bar(0, {}, {});
    EXPECT_EQ(bar.height(), 108);
}

TEST(MainRoutes, MainAndWhatsNewAreSlideUpPagesOfTheirOwn)
{
    const auto routes = router::main_routes::mainRoutes();
    ASSERT_EQ(routes.size(), 2u);
    EXPECT_EQ(routes[0].path, QStringLiteral("/main"));
    EXPECT_EQ(routes[0].name, QStringLiteral("main"));
    EXPECT_EQ(routes[1].path, QStringLiteral("/whats-new"));
    EXPECT_EQ(routes[1].name, QStringLiteral("whatsNew"));
    for (const auto &route : routes)
        EXPECT_EQ(route.kind, router::PageKind::SlideUp);
}

TEST(MainMobileLayout, Screenshots)
{
    for (const bool dark : { false, true }) {
        for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
            MainPageFixture fx;
            fx.registry.appearance().dark = dark;
            test::useTranslations(
                fx.registry, direction == Qt::RightToLeft ? QStringLiteral("ar") : QStringLiteral("en"));
            fx.registry.registry().get<WindowMetrics>().record(390, 844);
            MainMobileLayout layout(fx.mobileInputs());
            layout.setLayoutDirection(direction);
            layout.resize(390, 844);
            layout.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&layout));
            const QString look
                = QStringLiteral("%1_%2").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                    direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"));
            EXPECT_TRUE(test::saveArtifact(
                layout.grab().toImage(), QStringLiteral("main_mobile_layout_%1.png").arg(look)));
        }
    }
}

} // namespace main_page_ui_test
} // namespace
