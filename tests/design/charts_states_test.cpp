#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_charts.h"
#include "design/components/korvo_load_more.h"
#include "design/components/korvo_states.h"
#include "design_test_support.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <limits>

namespace korvo {
namespace {

TEST(KorvoStatGridTest, ColumnsFollowTheWidth)
{
    EXPECT_EQ(KorvoStatGrid::columnsFor(1000, 300), 3);
    EXPECT_EQ(KorvoStatGrid::columnsFor(500, 300), 2);
    EXPECT_EQ(KorvoStatGrid::columnsFor(2000, 200), 6);
    EXPECT_EQ(KorvoStatGrid::columnsFor(0, 200), 0);
    KorvoStatGrid grid({ new QLabel, new QLabel, new QLabel, new QLabel }, 300);
    grid.resize(1000, 200);
    grid.show();
    EXPECT_DOUBLE_EQ(grid.tileWidth(), (1000 - 32) / 3.0);
}

TEST(KorvoDeltaChipTest, SignArrowAndOneDecimal)
{
    EXPECT_EQ(KorvoDeltaChip::textOf(0), QStringLiteral("+0.0%"));
    EXPECT_TRUE(KorvoDeltaChip::isUp(0));
    EXPECT_EQ(KorvoDeltaChip::textOf(-0.05), QStringLiteral("-0.1%"));
    EXPECT_FALSE(KorvoDeltaChip::isUp(-0.05));
    EXPECT_EQ(KorvoDeltaChip::textOf(12.34), QStringLiteral("+12.3%"));
    EXPECT_EQ(KorvoDeltaChip::textOf(-4), QStringLiteral("-4.0%"));
    EXPECT_FALSE(KorvoDeltaChip::isUp(std::numeric_limits<double>::quiet_NaN()));
}

TEST(KorvoBarChartTest, BarsScaleToTheLargest)
{
    KorvoBarChart zeros({ { QStringLiteral("a"), 0, {} }, { QStringLiteral("b"), 0, {} } });
    EXPECT_EQ(zeros.targetHeights(100), (QList<double> { 0, 0 }));
    KorvoBarChart chart(
        { { QStringLiteral("a"), 5, {} }, { QStringLiteral("b"), 10, {} }, { QStringLiteral("c"), 5, {} } });
    EXPECT_EQ(chart.targetHeights(120), (QList<double> { 60, 120, 60 }));
}

TEST(KorvoErrorStateTest, RetryNeedsBothHandlerAndLabel)
{
    KorvoErrorState noLabel(QStringLiteral("failed"), {}, [] {});
    EXPECT_EQ(noLabel.retryButton(), nullptr);
    EXPECT_EQ(noLabel.heading(), QStringLiteral("failed"));
    KorvoErrorState full(
        QStringLiteral("failed"), QStringLiteral("oops"), [] {}, QStringLiteral("retry"));
    EXPECT_NE(full.retryButton(), nullptr);
    EXPECT_EQ(full.heading(), QStringLiteral("oops"));
}

// A 400 px high scroll view over content of a given height.
struct ScrollFixture {
    explicit ScrollFixture(int contentHeight)
    {
        auto *content = new QWidget;
        content->setMinimumHeight(contentHeight);
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.resize(300, 400);
        area.show();
    }
    QScrollArea area;
};

TEST(LoadMoreScrollListenerTest, AsksOncePerStateAndNotWhileLoading)
{
    ScrollFixture area(100);
    int requests = 0;
    LoadMoreScrollListener listener(&area.area, [&requests] { ++requests; });
    listener.setState(true, false);
    test::waitMs(10);
    EXPECT_EQ(requests, 1); // shorter than the viewport: straight away
    Q_EMIT area.area.verticalScrollBar()->valueChanged(0);
    EXPECT_EQ(requests, 1);
    listener.setState(true, true);
    test::waitMs(10);
    EXPECT_EQ(requests, 1);
    listener.setState(true, false);
    test::waitMs(10);
    EXPECT_EQ(requests, 2);
    listener.setState(false, false);
    test::waitMs(10);
    EXPECT_EQ(requests, 2);
}

TEST(LoadMoreScrollListenerTest, FarFromTheEndAsksNothing)
{
    ScrollFixture area(3000);
    int requests = 0;
    LoadMoreScrollListener listener(&area.area, [&requests] { ++requests; });
    listener.setState(true, false);
    test::waitMs(10);
    EXPECT_EQ(requests, 0);
    area.area.verticalScrollBar()->setValue(area.area.verticalScrollBar()->maximum() - 300);
    area.area.verticalScrollBar()->setValue(area.area.verticalScrollBar()->maximum() - 100);
    EXPECT_EQ(requests, 1);
}

} // namespace
} // namespace korvo

namespace korvo {

TEST(LoadMoreRowsTest, DesktopButtonAsksOnlyWhileNotLoading)
{
    int asked = 0;
    KorvoLoadMoreButtonRow row([&] { ++asked; });
    row.resize(400, 80);
    row.show();
    EXPECT_EQ(row.contentsMargins().top(), 0);
    EXPECT_EQ(row.layout()->contentsMargins().top(), 16);
    EXPECT_EQ(row.button()->text(), QStringLiteral("load_more"));
    row.button()->click();
    EXPECT_EQ(asked, 1);

    row.setLoadingMore(true);
    EXPECT_EQ(row.button()->text(), QStringLiteral("loading"));
    EXPECT_TRUE(row.button()->isLoading());
    row.button()->click();
    QTest::mouseClick(row.button(), Qt::LeftButton);
    EXPECT_EQ(asked, 1);

    row.setLoadingMore(false);
    QTest::mouseClick(row.button(), Qt::LeftButton);
    EXPECT_EQ(asked, 2);
}

TEST(LoadMoreRowsTest, PhoneFeedRowIsASpinnerInThePrimaryColour)
{
    KorvoFeedLoadMoreRow row;
    row.show();
    EXPECT_EQ(row.spinner()->size(), QSize(24, 24));
    EXPECT_DOUBLE_EQ(row.spinner()->strokeWidth(), 2.5);
    EXPECT_EQ(row.spinner()->color(), QColor::fromRgba(korvo::KorvoColors::brand));
    EXPECT_EQ(row.layout()->contentsMargins(), QMargins(16, 16, 16, 16));
    EXPECT_TRUE(row.spinner()->isTurning());
    row.hide();
    EXPECT_FALSE(row.spinner()->isTurning());
}

} // namespace korvo
