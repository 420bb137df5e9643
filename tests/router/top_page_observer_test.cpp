#include "router/app_router.h"
#include "router/top_page_observer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
namespace top_page_observer_test {

using korvo::router::AppRouter;
using korvo::router::GoRoute;
using korvo::router::NavigatorRoute;
using korvo::router::PageKind;
using korvo::router::RouteAwareObserver;
using korvo::router::TopPageObserver;

GoRoute plain(const char *path)
{
    return GoRoute { QString::fromLatin1(path), {}, PageKind::Default, std::nullopt, {} };
}

struct Fixture {
    Fixture()
        : router({ plain("/a"), plain("/b"), plain("/c") })
        , observer(std::make_shared<TopPageObserver>())
        , spy(observer.get(), &TopPageObserver::topPageChanged)
    {
        router.addObserver(observer);
    }
    // The end of the frame: pending publications run.
    void endFrame() { QCoreApplication::processEvents(); }

    AppRouter router;
    std::shared_ptr<TopPageObserver> observer;
    QSignalSpy spy;
};

TEST(TopPageObserver, ADialogOverAPageChangesNothing)
{
    Fixture f;
    f.router.start(QStringLiteral("/a"));
    f.endFrame();
    const auto page = f.router.history().back();
    ASSERT_EQ(f.observer->topPage(), page);
    const int published = int(f.spy.count());

    auto dialog = NavigatorRoute::popup(QStringLiteral("confirm"));
    f.router.pushPopup(dialog);
    f.endFrame();
    EXPECT_FALSE(f.observer->publishPending());
    EXPECT_EQ(f.spy.count(), published);
    EXPECT_TRUE(f.observer->isTop(page));
    EXPECT_FALSE(f.observer->isTop(dialog));

    f.router.removePopup(dialog);
    f.endFrame();
    EXPECT_EQ(f.spy.count(), published);
}

TEST(TopPageObserver, TwoPushesInOneFramePublishOnceWithTheSecond)
{
    Fixture f;
    f.router.start(QStringLiteral("/a"));
    f.endFrame();
    f.spy.clear();

    f.router.push(QStringLiteral("/b"));
    f.router.push(QStringLiteral("/c"));
    const auto second = f.router.history().back();
    // Read at once from the tracked list; the holder waits for the frame.
    EXPECT_TRUE(f.observer->isTop(second));
    EXPECT_NE(f.observer->topPage(), second);
    f.endFrame();
    EXPECT_EQ(f.spy.count(), 1);
    EXPECT_EQ(f.observer->topPage(), second);
}

TEST(TopPageObserver, ReplacingAPageByADialogTracksNothingInItsPlaceButPublishes)
{
    TopPageObserver observer;
    auto a = NavigatorRoute::page({}, nullptr);
    auto b = NavigatorRoute::page({}, nullptr);
    observer.didPush(a, nullptr);
    observer.didPush(b, a);
    QCoreApplication::processEvents();
    QSignalSpy spy(&observer, &TopPageObserver::topPageChanged);

    observer.didReplace(NavigatorRoute::popup(QStringLiteral("sheet")), b);
    EXPECT_TRUE(observer.publishPending());
    ASSERT_EQ(observer.trackedPages().size(), 1u);
    EXPECT_EQ(observer.trackedPages().back(), a);
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(observer.topPage(), a);

    // An opaque popup counts as a page; replacing an untracked route appends.
    auto opaque = NavigatorRoute::popup(QStringLiteral("full"), true);
    observer.didReplace(opaque, NavigatorRoute::popup(QStringLiteral("gone")));
    EXPECT_EQ(observer.trackedPages().back(), opaque);
}

TEST(TopPageObserver, WithNoTrackedPageIsTopAsksWhetherTheRouteIsCurrent)
{
    AppRouter router({ plain("/a") });
    router.start(QStringLiteral("/a"));
    TopPageObserver late; // added after the first page: tracks nothing
    router.addObserver(std::shared_ptr<TopPageObserver>(&late, [](TopPageObserver *) {}));
    const auto page = router.history().back();
    EXPECT_TRUE(late.trackedPages().empty());
    EXPECT_TRUE(late.isTop(page));

    auto dialog = NavigatorRoute::popup(QStringLiteral("d"));
    router.pushPopup(dialog);
    EXPECT_FALSE(late.isTop(page));
    EXPECT_TRUE(late.isTop(dialog));
}

TEST(TopPageObserver, GoingElsewhereDropsTheOldStackSoTheLastTrackedPageIsVisible)
{
    Fixture f;
    f.router.start(QStringLiteral("/a"));
    f.router.push(QStringLiteral("/b"));
    f.router.go(QStringLiteral("/c"));
    f.endFrame();
    ASSERT_EQ(f.observer->trackedPages().size(), 1u);
    EXPECT_EQ(f.observer->topPage(), f.router.history().back());

    f.router.pop(); // nothing to pop
    f.endFrame();
    EXPECT_EQ(f.observer->topPage(), f.router.history().back());
}

TEST(RouteAwareObserver, APageHearsThatTheRouteAboveItWasPopped)
{
    AppRouter router({ plain("/a"), plain("/b") });
    auto observer = std::make_shared<RouteAwareObserver>();
    router.addObserver(observer);
    router.start(QStringLiteral("/a"));
    const auto dashboard = router.history().back();
    int popNext = 0;
    {
        QObject page;
        observer->subscribe(&page, dashboard, [&popNext] { ++popNext; });
        router.push(QStringLiteral("/b"));
        router.pop();
        EXPECT_EQ(popNext, 1);
        router.push(QStringLiteral("/b"));
    }
    // The page is gone: so is its subscription.
    EXPECT_EQ(observer->subscriberCount(), 0);
    router.pop();
    EXPECT_EQ(popNext, 1);
}

} // namespace top_page_observer_test
} // namespace
