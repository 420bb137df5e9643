#include "design/components/korvo_button.h"
#include "design/tour/tour_registry.h"
#include "router/app_router.h"
#include "router/router_error_page.h"
#include "router/router_view.h"
#include "support/artifacts.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace {
namespace router_view_test {

using korvo::router::AppRouter;
using korvo::router::GoRoute;
using korvo::router::PageKind;
using korvo::router::RouterErrorPage;
using korvo::router::RouterState;
using korvo::router::RouterView;

// A page marked as the tour screen named after its path.
GoRoute screen(const char *path, PageKind kind = PageKind::NoTransition)
{
    return GoRoute { QString::fromLatin1(path), {}, kind, std::nullopt,
        [](const RouterState &state) -> QWidget * {
            auto *page = new QLabel(state.path);
            korvo::TourScreen::attach(page, state.path);
            return page;
        } };
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(RouterView, TourScreenFollowsPushAndPop)
{
    AppRouter router({ screen("/list"), screen("/details"), screen("/edit", PageKind::SlideIn) });
    router.start(QStringLiteral("/list"));
    RouterView view(router);
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    settle();
    auto &tours = korvo::TourScreenRegistry::shared();
    EXPECT_EQ(tours.current(), QStringLiteral("/list"));

    router.push(QStringLiteral("/details"));
    settle();
    EXPECT_EQ(tours.current(), QStringLiteral("/details"));
    EXPECT_FALSE(tours.isVisible(QStringLiteral("/list")));

    router.push(QStringLiteral("/edit"));
    view.finishTransitions();
    settle();
    EXPECT_EQ(tours.current(), QStringLiteral("/edit"));

    router.pop();
    view.finishTransitions();
    settle();
    EXPECT_EQ(tours.current(), QStringLiteral("/details"));
    router.pop();
    settle();
    EXPECT_EQ(tours.current(), QStringLiteral("/list"));
}

TEST(RouterView, ACoveredPageKeepsItsStateAndTheSlideStartsOnePageBelow)
{
    AppRouter router({ screen("/list"), screen("/add", PageKind::SlideUp) });
    router.start(QStringLiteral("/list"));
    RouterView view(router);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QWidget *list = view.topPage();
    list->setProperty("typed", QStringLiteral("half a form"));

    router.push(QStringLiteral("/add"));
    ASSERT_NE(view.transition(), nullptr);
    EXPECT_EQ(view.transition()->duration(), 500);
    view.transition()->setCurrentTime(0);
    EXPECT_EQ(view.topPage()->pos(), QPoint(0, 300));
    view.finishTransitions();
    EXPECT_EQ(view.topPage()->pos(), QPoint(0, 0));
    EXPECT_FALSE(list->isVisible());

    router.pop();
    ASSERT_NE(view.transition(), nullptr);
    EXPECT_EQ(view.transition()->duration(), 300);
    view.finishTransitions();
    EXPECT_EQ(view.topPage(), list);
    EXPECT_EQ(list->property("typed").toString(), QStringLiteral("half a form"));
    EXPECT_TRUE(list->isVisible());
}

TEST(RouterView, TheErrorPageNamesTheLocationAndLeadsBack)
{
    AppRouter router({ screen("/splash"), screen("/main") });
    router.start(QStringLiteral("/main"));
    RouterView view(router);
    view.resize(640, 480);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    router.push(QStringLiteral("/customers/7"));
    view.finishTransitions();
    auto *error = qobject_cast<RouterErrorPage *>(view.topPage());
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->message().contains(QStringLiteral("/customers/7")));
    EXPECT_TRUE(korvo::test::saveArtifact(view.grab().toImage(), QStringLiteral("router_error_page.png")));
    ASSERT_NE(error->backButton(), nullptr);
    QTest::mouseClick(error->backButton(), Qt::LeftButton);
    view.finishTransitions();
    settle();
    EXPECT_EQ(router.location(), QStringLiteral("/main"));

    // With nothing below, the way back is the start page.
    router.go(QStringLiteral("/login"));
    view.finishTransitions();
    auto *alone = qobject_cast<RouterErrorPage *>(view.topPage());
    ASSERT_NE(alone, nullptr);
    alone->backButton()->setFocus();
    QTest::keyClick(alone->backButton(), Qt::Key_Space);
    view.finishTransitions();
    settle();
    EXPECT_EQ(router.location(), QStringLiteral("/splash"));
}

} // namespace router_view_test
} // namespace
