#include "features/invoices/presentation/cubit/pos_product_rules.h"

#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace pos_products_rules_test {

struct ColumnsCase {
    double width;
    int setting;
    int columns;
};

class PosGridColumns : public ::testing::TestWithParam<ColumnsCase> { };

TEST_P(PosGridColumns, FollowTheWidthUnderTheSetting)
{
    const ColumnsCase c = GetParam();
    EXPECT_EQ(pos_products::gridColumns(c.width, c.setting), c.columns)
        << c.width << " px, setting " << c.setting;
}

INSTANTIATE_TEST_SUITE_P(Table, PosGridColumns,
    ::testing::Values(
        // floor((1000 + 12) / 122) = 8 cards fit.
        ColumnsCase { 1000, 5, 5 }, ColumnsCase { 1000, 8, 8 },
        // floor(612 / 122) = 5.
        ColumnsCase { 600, 5, 5 }, ColumnsCase { 600, 8, 5 }, ColumnsCase { 100, 5, 1 },
        ColumnsCase { 0, 5, 1 },
        // Cards never shrink below 110 px: 231 px hold one, 232 px two.
        ColumnsCase { 232, 8, 2 }, ColumnsCase { 231, 8, 1 },
        // A stored value outside 3..8 is held to it.
        ColumnsCase { 1000, 2, 3 }, ColumnsCase { 1000, 12, 8 }, ColumnsCase { 3000, 12, 8 },
        ColumnsCase { 300, 2, 2 }));

struct HighlightCase {
    int highlight;
    int step;
    int count;
    int moved;
};

class PosResultHighlight : public ::testing::TestWithParam<HighlightCase> { };

TEST_P(PosResultHighlight, WrapsAtBothEnds)
{
    const HighlightCase c = GetParam();
    EXPECT_EQ(pos_products::movedHighlight(c.highlight, c.step, c.count), c.moved);
}

INSTANTIATE_TEST_SUITE_P(Table, PosResultHighlight,
    ::testing::Values(HighlightCase { 0, 1, 3, 1 }, HighlightCase { 2, 1, 3, 0 },
        HighlightCase { 0, -1, 3, 2 }, HighlightCase { 1, -1, 3, 0 }, HighlightCase { 0, 1, 1, 0 },
        HighlightCase { 0, 1, 0, 0 }));

TEST(PosResultHighlight, ShrunkResultsStartOverAndTheScrollStaysInRange)
{
    EXPECT_EQ(pos_products::keptHighlight(4, 3), 0);
    EXPECT_EQ(pos_products::keptHighlight(2, 3), 2);
    EXPECT_DOUBLE_EQ(pos_products::highlightScrollOffset(3, 1000), 3 * 58.0);
    EXPECT_DOUBLE_EQ(pos_products::highlightScrollOffset(9, 300), 300);
    EXPECT_DOUBLE_EQ(pos_products::highlightScrollOffset(0, 0), 0);
}

TEST(PosNudgeKeys, PlusMinusAndEqualsByPositionOrByWhatTheyType)
{
    const auto key = [](PhysicalKey physical, int logical) {
        KeyEvent e;
        e.physical = physical;
        e.logicalKey = logical;
        return e;
    };
    EXPECT_TRUE(pos_products::isNudgeKey(key(PhysicalKey::equal, Qt::Key_Plus)));
    EXPECT_TRUE(pos_products::isNudgeKey(key(PhysicalKey::minus, Qt::Key_Minus)));
    EXPECT_TRUE(pos_products::isNudgeKey(key(PhysicalKey::numpadAdd, Qt::Key_Plus)));
    EXPECT_TRUE(pos_products::isNudgeKey(key(PhysicalKey::numpadSubtract, Qt::Key_Minus)));
    EXPECT_TRUE(pos_products::isNudgeKey(key(PhysicalKey::unidentified, Qt::Key_Plus)));
    // On an AZERTY keyboard the key typing ")" sits where "-" is: it still nudges, by position.
    EXPECT_TRUE(pos_products::isNudgeKey(key(PhysicalKey::minus, Qt::Key_ParenRight)));
    EXPECT_FALSE(pos_products::isNudgeKey(key(PhysicalKey::digit1, Qt::Key_1)));
    EXPECT_FALSE(pos_products::isNudgeKey(key(PhysicalKey::unidentified, Qt::Key_A)));
}

TEST(PosNotFound, OffersAProductOnlyForAPlainCodeWhereCreationIsAllowed)
{
    ScannedCode plain = ScannedCode::manual(QStringLiteral("123"));
    EXPECT_TRUE(pos_products::offersAddProduct(true, plain));
    EXPECT_FALSE(pos_products::offersAddProduct(false, plain));
    ScannedCode label = plain;
    label.scale = ScalePayload {};
    EXPECT_FALSE(pos_products::offersAddProduct(true, label));
    ScannedCode empty;
    empty.readings = { QString() };
    EXPECT_FALSE(pos_products::offersAddProduct(true, empty));
}

TEST(PosResultPrice, PurchasesShowThePurchasePriceInTheMainCurrency)
{
    db::Product product;
    product.sellingPrice = 12;
    product.purchasePrice = 7;
    product.priceCurrency = QStringLiteral("EUR");
    EXPECT_EQ(pos_products::resultPrice(product, QStringLiteral("purchase")),
        (pos_products::ResultPrice { 7, {} }));
    EXPECT_EQ(pos_products::resultPrice(product, QStringLiteral("return_purchase")),
        (pos_products::ResultPrice { 7, {} }));
    EXPECT_EQ(pos_products::resultPrice(product, QStringLiteral("sale")),
        (pos_products::ResultPrice { 12, QStringLiteral("EUR") }));
    product.priceCurrency = QString();
    EXPECT_EQ(
        pos_products::resultPrice(product, QStringLiteral("offer")), (pos_products::ResultPrice { 12, {} }));
}

} // namespace pos_products_rules_test
} // namespace
} // namespace korvo
