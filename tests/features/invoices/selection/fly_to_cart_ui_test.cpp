#include "features/invoices/presentation/widgets/selection/fly_to_cart.h"
#include "features/invoices/presentation/widgets/selection/selection_look.h"
#include "features/invoices/selection/selection_support.h"

#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace fly_to_cart_ui_test {

struct Page {
    QWidget window;
    ManualAnimationClock clock;
    FlyToCartOverlay overlay { &window, &clock };

    Page()
    {
        window.resize(400, 700);
        window.show();
    }
    QRectF card(double width = 100) const
    {
        return QRectF(QPointF(window.mapToGlobal(QPoint(50, 100))), QSizeF(width, 120));
    }
    QPointF at(double x, double y) const { return QPointF(window.mapToGlobal(QPoint(0, 0))) + QPointF(x, y); }
};

TEST(FlyToCart, AtMostFourFlyAndTheOldestGivesWay)
{
    Page page;
    for (const char *name : { "A", "B", "C", "D", "E" }) {
        page.overlay.launch(page.card(), QString::fromLatin1(name), page.at(44, 656));
        page.clock.advance(20);
    }
    ASSERT_EQ(page.overlay.inAir(), 4);
    QStringList texts;
    for (const FlyingChip *chip : page.overlay.chips()) {
        texts << chip->text();
    }
    EXPECT_EQ(texts,
        (QStringList { QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E") }));
    // Each lands 520 ms after its start and is gone.
    page.clock.advance(520 - 80);
    EXPECT_EQ(page.overlay.inAir(), 3);
    page.clock.advance(100);
    EXPECT_EQ(page.overlay.inAir(), 0);
    EXPECT_EQ(page.clock.holders(), 0);
}

TEST(FlyToCart, FollowsACurveThatShrinksAndFades)
{
    const QPointF start(100, 400);
    const QPointF end(44, 656);
    const QPointF control = fly_to_cart::controlPoint(start, end);
    EXPECT_EQ(control, QPointF(72, 400 - 256 * 0.35 - 60));
    // Start and target at the same height: 60 above them.
    EXPECT_EQ(fly_to_cart::controlPoint(QPointF(0, 300), QPointF(200, 300)), QPointF(100, 240));
    const fly_to_cart::Frame first = fly_to_cart::frameAt(start, control, end, 0);
    EXPECT_EQ(first.centre, start);
    EXPECT_DOUBLE_EQ(first.scale, 1);
    const fly_to_cart::Frame last = fly_to_cart::frameAt(start, control, end, 1);
    EXPECT_EQ(last.centre, end);
    EXPECT_DOUBLE_EQ(last.scale, 0.32);
    EXPECT_DOUBLE_EQ(last.opacity, 0);
    EXPECT_DOUBLE_EQ(fly_to_cart::frameAt(start, control, end, 0.5).opacity, 1);
}

TEST(FlyToCart, SizesAndLabelsTheChip)
{
    EXPECT_DOUBLE_EQ(fly_to_cart::chipSize(QRectF(0, 0, 30, 50)), 40);
    EXPECT_DOUBLE_EQ(fly_to_cart::chipSize(QRectF(0, 0, 150, 50)), 96);
    EXPECT_DOUBLE_EQ(fly_to_cart::chipSize(QRectF(0, 0, 70, 50)), 70);
    EXPECT_EQ(fly_to_cart::chipText(QString()), QStringLiteral("+1"));
    EXPECT_EQ(fly_to_cart::chipText(QStringLiteral("tea")), QStringLiteral("T"));
    EXPECT_EQ(fly_to_cart::chipText(QStringLiteral("لبن")), QStringLiteral("ل"));
}

TEST(FlyToCart, FallsBackToTheEndCornerOfTheReadingDirection)
{
    Page page;
    EXPECT_EQ(fly_to_cart::fallbackCartAnchor(&page.window), page.at(44, 656));
    page.window.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(fly_to_cart::fallbackCartAnchor(&page.window), page.at(356, 656));
}

TEST(FlyToCart, AimsAtTheCartIconOnceItIsLaidOut)
{
    Page page;
    QWidget icon(&page.window);
    EXPECT_EQ(fly_to_cart::cartTarget(&icon, &page.window), page.at(44, 656)); // not laid out yet
    EXPECT_EQ(fly_to_cart::cartTarget(nullptr, &page.window), page.at(44, 656));
    icon.setGeometry(300, 600, 56, 56);
    icon.show();
    EXPECT_EQ(fly_to_cart::cartTarget(&icon, &page.window), page.at(328, 628));
}

TEST(FlyToCart, LeavingThePageEndsEveryFlight)
{
    auto page = std::make_unique<Page>();
    page->overlay.launch(page->card(), QStringLiteral("Tea"), page->at(44, 656));
    page->overlay.launch(page->card(), QString(), page->at(44, 656));
    ASSERT_EQ(page->overlay.inAir(), 2);
    EXPECT_EQ(page->overlay.chips()[1]->text(), QStringLiteral("+1"));
    page->overlay.dispose();
    EXPECT_EQ(page->overlay.inAir(), 0);
    page->overlay.launch(page->card(), QStringLiteral("Tea"), page->at(44, 656));
    EXPECT_EQ(page->overlay.inAir(), 0);
    page->clock.advance(600);
    page.reset();
}

TEST(FlyToCart, LeavesAScreenshotMidFlight)
{
    test::TestRegistry registry;
    Page page;
    page.overlay.launch(page.card(150), QStringLiteral("Olive oil"), page.at(44, 656));
    page.clock.advance(180);
    page.overlay.launch(page.card(30), QString(), page.at(44, 656));
    page.clock.advance(100);
    QTest::qWait(5);
    EXPECT_TRUE(
        test::saveArtifact(page.window.grab().toImage(), QStringLiteral("fly_to_cart_mid_flight.png")));
}

} // namespace fly_to_cart_ui_test
} // namespace
} // namespace korvo
