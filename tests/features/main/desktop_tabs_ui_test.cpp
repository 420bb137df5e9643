#include "features/main/data/services/desktop_tabs.h"
#include "features/main/presentation/widgets/desktop/desktop_deferred_tab.h"
#include "support/test_registry.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

namespace {
namespace desktop_tabs_ui_test {

using namespace korvo;
using namespace korvo::main;

TEST(DesktopDeferredTab, BuildsOnTheFirstVisitAndRefreshesOnEveryLaterOne)
{
    DesktopTabs tabs;
    int builds = 0;
    int refreshes = 0;
    DesktopDeferredTab tab(
        5,
        [&] {
            ++builds;
            return wrapDesktopSidebarRefresh(
                new QLabel(QStringLiteral("reports")), [&](QWidget *) { ++refreshes; }, 5, &tabs);
        },
        tabs.refreshRegistry());
    EXPECT_FALSE(tab.built());
    EXPECT_EQ(builds, 0);

    tab.onTabVisible();
    EXPECT_TRUE(tab.built());
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(refreshes, 0);

    tab.onTabVisible();
    tab.onTabVisible();
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(refreshes, 2);
}

TEST(DesktopDeferredTab, AScreenWithoutARefreshIsShownAgainQuietly)
{
    DesktopTabs tabs;
    QWidget *page = nullptr;
    DesktopDeferredTab tab(
        14, [&] { return page = wrapDesktopSidebarRefresh(new QLabel, {}, std::nullopt, &tabs); },
        tabs.refreshRegistry());
    tab.onTabVisible();
    tab.onTabVisible();
    // Without an index the page comes back as it is, no host around it.
    EXPECT_TRUE(qobject_cast<QLabel *>(page));
    EXPECT_EQ(tab.screen(), page);
    EXPECT_FALSE(tabs.refreshRegistry().has(14));
}

TEST(DesktopTabRefreshRegistry, ALaterHostWinsAndAnEarlierOneLeavingKeepsIt)
{
    DesktopTabs tabs;
    QStringList calls;
    auto first = std::unique_ptr<QWidget>(wrapDesktopSidebarRefresh(
        new QWidget, [&](QWidget *) { calls << QStringLiteral("first"); }, 19, &tabs));
    auto second = std::unique_ptr<QWidget>(wrapDesktopSidebarRefresh(
        new QWidget, [&](QWidget *) { calls << QStringLiteral("second"); }, 19, &tabs));
    tabs.refreshRegistry().notify(19);
    EXPECT_EQ(calls, QStringList { QStringLiteral("second") });

    // The page opened first going away must not take the live page's refresh with it.
    first.reset();
    tabs.refreshRegistry().notify(19);
    EXPECT_EQ(calls.size(), 2);

    second.reset();
    EXPECT_FALSE(tabs.refreshRegistry().has(19));
    tabs.refreshRegistry().notify(19);
    EXPECT_EQ(calls.size(), 2);
}

TEST(DesktopTabVisibility, OutsideIsVisibleInsideFollowsTheShownTab)
{
    DesktopTabs tabs;
    auto *inner = new QLabel;
    EXPECT_TRUE(DesktopTabVisibility::of(inner));

    QList<bool> seen;
    DesktopTabVisibility::watch(inner, [&](bool visible) { seen << visible; });
    EXPECT_EQ(seen, QList<bool> { true });

    // Built while tab 0 shows: the host's marker starts hidden and the watch moves to it.
    auto host = std::unique_ptr<QWidget>(wrapDesktopSidebarRefresh(inner, {}, 7, &tabs));
    EXPECT_FALSE(DesktopTabVisibility::of(inner));
    EXPECT_EQ(seen, (QList<bool> { true, false }));

    tabs.setVisibleTab(7);
    EXPECT_TRUE(DesktopTabVisibility::of(inner));
    tabs.setVisibleTab(3);
    tabs.setVisibleTab(2); // still hidden: no second call
    EXPECT_EQ(seen, (QList<bool> { true, false, true, false }));
}

TEST(DesktopTabs, ARequestWithoutAShellWaitsAndOnlyTheLastOneIsKept)
{
    struct Switcher : DesktopTabSwitcher {
        QList<int> switched;
        void switchToTab(int index) override { switched << index; }
    };
    DesktopTabs tabs;
    EXPECT_FALSE(tabs.openDesktopTab(3));
    tabs.requestDesktopTab(3);
    tabs.requestDesktopTab(8);
    tabs.requestDesktopTab(20); // no such tab: ignored
    EXPECT_EQ(tabs.pendingTab(), 8);

    Switcher switcher;
    QObject shell;
    tabs.attachShell(&shell, &switcher);
    EXPECT_EQ(tabs.takePendingTab(), 8);
    EXPECT_FALSE(tabs.pendingTab());
    tabs.requestDesktopTab(4);
    EXPECT_EQ(switcher.switched, QList<int> { 4 });
    EXPECT_FALSE(tabs.pendingTab());

    tabs.detachShell(&shell);
    EXPECT_FALSE(tabs.openDesktopTab(4));
}

TEST(TabPageRegistry, AnUnregisteredTabShowsAPlaceholderAndARegisteredOneItsPage)
{
    test::TestRegistry registry;
    TabPageRegistry pages;
    int givenIndex = -1;
    pages.registerDesktopPage(2, [&](int index) {
        givenIndex = index;
        return new QLabel(QStringLiteral("products"));
    });
    std::unique_ptr<QWidget> products(pages.buildDesktopPage(2));
    std::unique_ptr<QWidget> reports(pages.buildDesktopPage(5));
    std::unique_ptr<QWidget> support(pages.buildMobilePage(1));
    EXPECT_TRUE(qobject_cast<QLabel *>(products.get()));
    EXPECT_EQ(givenIndex, 2);
    EXPECT_EQ(reports->objectName(), QStringLiteral("tabPlaceholder"));
    EXPECT_EQ(support->objectName(), QStringLiteral("tabPlaceholder"));
}

} // namespace desktop_tabs_ui_test
} // namespace
