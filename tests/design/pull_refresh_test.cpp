#include "design/components/korvo_load_more.h"
#include "design/components/korvo_pull_refresh.h"
#include "design_test_support.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace pull_refresh_test {

// A list taller than its view, with a pull that counts its refreshes.
struct PullFixture {
    QScrollArea area;
    int refreshes = 0;
    KorvoPullRefresh *pull;

    PullFixture()
    {
        auto *content = new QWidget;
        content->setMinimumHeight(2000);
        area.setWidget(content);
        area.resize(300, 400);
        pull = new KorvoPullRefresh(&area, [this] { ++refreshes; });
        area.show();
    }
    void drag(int from, int to)
    {
        QWidget *view = area.viewport();
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, from));
        QTest::mouseMove(view, QPoint(100, (from + to) / 2));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(100, to));
    }
};

TEST(KorvoPullRefresh, OnlyAFullPullFromTheTopRefreshesAndOnlyOnceAtATime)
{
    test::TestRegistry registry;
    PullFixture f;
    f.drag(10, 10 + KorvoPullRefresh::kThreshold - 1);
    f.drag(200, 20); // upwards
    EXPECT_EQ(f.refreshes, 0);

    f.area.verticalScrollBar()->setValue(300);
    f.drag(10, 200);
    EXPECT_EQ(f.refreshes, 0) << "a drag below the top only scrolls";

    f.area.verticalScrollBar()->setValue(0);
    f.drag(10, 10 + KorvoPullRefresh::kThreshold);
    EXPECT_EQ(f.refreshes, 1);
    EXPECT_TRUE(f.pull->isRefreshing());
    EXPECT_TRUE(f.pull->spinner()->isVisible());
    f.drag(10, 200);
    EXPECT_EQ(f.refreshes, 1) << "no second refresh while one runs";

    f.pull->finish();
    EXPECT_FALSE(f.pull->spinner()->isVisible());
    f.drag(10, 200);
    EXPECT_EQ(f.refreshes, 2);
}

} // namespace pull_refresh_test
} // namespace
} // namespace korvo
