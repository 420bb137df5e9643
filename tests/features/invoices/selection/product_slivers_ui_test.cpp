#include "core/settings/preference_store.h"
#include "features/invoices/presentation/widgets/selection/product_cards.h"
#include "features/invoices/presentation/widgets/selection/product_slivers.h"
#include "features/invoices/selection/selection_support.h"
#include "support/async.h"

#include <QScrollBar>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace product_slivers_ui_test {

// A card of a chosen height, so row heights are known.
class SizedCard : public QWidget {
public:
    SizedCard(int height, QWidget *parent)
        : QWidget(parent)
        , m_height(height)
    {
    }
    QSize sizeHint() const override { return QSize(80, m_height); }

private:
    int m_height;
};

std::vector<db::Product> manyProducts(int count)
{
    std::vector<db::Product> out;
    out.reserve(std::size_t(count));
    for (int i = 1; i <= count; ++i) {
        out.push_back(test::selectionProduct(i, QStringLiteral("Product %1").arg(i)));
    }
    return out;
}

// Ten thousand products: only the rows around the view become widgets, at the top and after a
// jump into the middle.
TEST(ProductRowsSliver, BuildsOnlyTheRowsNearTheView)
{
    test::TestRegistry registry;
    test::FakePickerPort port;
    const std::vector<db::Product> products = manyProducts(10'000);
    int built = 0;
    ProductRowsSliver rows(
        products, [](double) { return 3; }, 7, [](double w, const ProductCardExtras &) { return w / 0.56; },
        [&](int index, bool, QWidget *parent) -> QWidget * {
            ++built;
            PickerCardInputs in;
            in.product = products[std::size_t(index)];
            in.invoiceType = QStringLiteral("sale");
            in.picker = &port;
            in.stock = 20;
            in.columns = 3;
            return new ProductCardGrid(in, parent);
        },
        nullptr);
    rows.resize(390, 800);
    rows.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rows));
    EXPECT_EQ(rows.rowCount(), 3334);
    const int atTop = int(rows.findChildren<ProductCardGrid *>().size());
    EXPECT_GT(atTop, 0);
    EXPECT_LE(atTop, 60);
    EXPECT_EQ(rows.builtCards(), atTop);
    EXPECT_NE(rows.cardAt(0), nullptr);
    rows.scrollToRow(2000);
    QTest::qWait(5);
    EXPECT_EQ(rows.cardAt(0), nullptr);
    ASSERT_NE(rows.cardAt(6000), nullptr);
    EXPECT_EQ(rows.cardAt(6000)->objectName(), QStringLiteral("grid_product_6001"));
    EXPECT_LE(int(rows.findChildren<ProductCardGrid *>().size()), 60);
    EXPECT_LT(built, 200);
    // The card at the top of the view is where its row says.
    const QWidget *row = rows.cardAt(6000)->parentWidget();
    EXPECT_NEAR(row->y(), rows.rowTop(2000) - rows.verticalScrollBar()->value(), 1);
}

struct ColumnsCase {
    int count;
    int askedColumns;
    int columns;
    int rows;
    int lastRowCards;
};

class RowsShape : public ::testing::TestWithParam<ColumnsCase> { };

TEST_P(RowsShape, SplitsProductsIntoRowsOfEqualCells)
{
    test::TestRegistry registry;
    const ColumnsCase &c = GetParam();
    ProductRowsSliver rows(
        manyProducts(c.count), [&](double) { return c.askedColumns; }, 10,
        [](double, const ProductCardExtras &) { return 100.0; },
        [](int, bool, QWidget *parent) -> QWidget * { return new SizedCard(60, parent); }, nullptr);
    rows.resize(320, 900);
    rows.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rows));
    EXPECT_EQ(rows.columns(), c.columns);
    EXPECT_EQ(rows.rowCount(), c.rows);
    int inLast = 0;
    for (int i = (c.rows - 1) * c.columns; i < c.rows * c.columns; ++i) {
        inLast += rows.cardAt(i) ? 1 : 0;
    }
    EXPECT_EQ(inLast, c.lastRowCards);
    // The last row's cards are as wide as any other.
    EXPECT_EQ(rows.cardAt((c.rows - 1) * c.columns)->width(), rows.cardAt(0)->width());
}

INSTANTIATE_TEST_SUITE_P(Cases, RowsShape,
    ::testing::Values(ColumnsCase { 7, 3, 3, 3, 1 }, ColumnsCase { 6, 3, 3, 2, 3 },
        ColumnsCase { 3, 0, 1, 3, 1 }, ColumnsCase { 2, -4, 1, 2, 1 }));

// A row without pictures is as high as its tallest card; a row with one takes the fixed height.
TEST(ProductRowsSliver, MeasuresRowsWithoutPictures)
{
    test::TestRegistry registry;
    std::vector<db::Product> products = manyProducts(6);
    products[4].imageUrl = QStringLiteral("x.png");
    const int heights[] = { 50, 90, 70, 40, 40, 40 };
    ProductRowsSliver rows(
        products, [](double) { return 3; }, 8, [](double, const ProductCardExtras &) { return 300.0; },
        [&](int index, bool, QWidget *parent) -> QWidget * { return new SizedCard(heights[index], parent); },
        nullptr);
    rows.resize(330, 900);
    rows.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rows));
    EXPECT_DOUBLE_EQ(rows.rowHeight(0), 90);
    EXPECT_DOUBLE_EQ(rows.rowHeight(1), 300);
    EXPECT_DOUBLE_EQ(rows.rowTop(1), 98);
    EXPECT_EQ(rows.cardAt(0)->height(), 90); // cells stretch to the row
    EXPECT_TRUE(rows.rowHasImage(1));
    EXPECT_FALSE(rows.rowHasImage(0));
}

TEST(ProductGridSliver, TilesGrowByTheExtrasAndKeepTheirWidth)
{
    EXPECT_DOUBLE_EQ(ProductGridSliver::tileRatio(3, 0.56, 7, 400, 0), 0.56);
    // Cell width 100 at ratio 0.5 with 27 of extras: 100 × 227.
    const double ratio = ProductGridSliver::tileRatio(2, 0.5, 10, 210, 27);
    EXPECT_DOUBLE_EQ(100 / ratio, 227);
    EXPECT_DOUBLE_EQ(ProductGridSliver::tileRatio(4, 0.5, 10, 20, 27), 0.5);
}

// Switching an extra row on lays both containers out again, taller.
TEST(ProductSlivers, SwitchingAnExtraRowOnMakesRowsTaller)
{
    test::TestRegistry registry;
    ProductCardDisplaySettings display(registry.store());
    ProductGridSliver grid(
        2, 0.5, 10, 40, [](int, QWidget *parent) -> QWidget * { return new QWidget(parent); }, &display);
    ProductRowsSliver rows(
        manyProducts(40), [](double) { return 2; }, 10,
        [](double w, const ProductCardExtras &extras) {
            return w / 0.5 + ProductGridCardView::extrasHeight(extras, 2);
        },
        [](int, bool, QWidget *parent) -> QWidget * { return new SizedCard(60, parent); }, &display);
    for (LazyCardRows *view : std::initializer_list<LazyCardRows *> { &grid, &rows }) {
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // keeps the width at 210
        view->resize(210, 600);
        view->show();
    }
    QTest::qWait(5);
    const double gridBefore = grid.rowHeight(0);
    const int gridLayouts = grid.layouts();
    const int rowsLayouts = rows.layouts();
    EXPECT_DOUBLE_EQ(gridBefore, 200);
    // The same width and extras reuse the laid-out rows.
    grid.resize(210, 500);
    EXPECT_EQ(grid.layouts(), gridLayouts);
    test::await(display.setShowBarcode(true));
    EXPECT_EQ(grid.layouts(), gridLayouts + 1);
    EXPECT_EQ(rows.layouts(), rowsLayouts + 1);
    EXPECT_DOUBLE_EQ(grid.rowHeight(0), 200 + ProductGridCardView::extrasHeight(display.extras(), 2));
    EXPECT_DOUBLE_EQ(grid.rowHeight(0), 200 + 6 + 22 + 2);
}

} // namespace product_slivers_ui_test
} // namespace
} // namespace korvo
