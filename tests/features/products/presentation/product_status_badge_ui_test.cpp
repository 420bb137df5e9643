#include "features/products/presentation/widgets/product_status_badge.h"
#include "support/test_registry.h"

#include <QImage>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace product_status_badge_ui_test {

// The label keeps its size where it fits and shrinks to the width a narrow card leaves.
TEST(ProductStatusBadgeTest, ShrinksItsLabelToFit)
{
    test::TestRegistry registry;
    ProductStatusBadge badge(ProductStatusStyle::resolve({ .quantity = 2.5 }));
    const QSize natural = badge.sizeHint();
    EXPECT_DOUBLE_EQ(badge.labelSizeFor(natural.width()), 9.0);
    const double narrow = badge.labelSizeFor(natural.width() * 0.6);
    EXPECT_LT(narrow, 9.0);
    EXPECT_GT(narrow, 3.0);

    // The pill is filled with the state's colour.
    badge.resize(natural);
    const QImage shot = badge.grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() - 3, shot.height() / 2).rgba(), 0xFFF59E0Bu);
}

} // namespace product_status_badge_ui_test
} // namespace
} // namespace korvo
