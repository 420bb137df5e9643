#include "core/localisation/translator.h"
#include "core/settings/preference_store.h"
#include "features/invoices/presentation/widgets/selection/product_card_extras_view.h"
#include "features/invoices/presentation/widgets/selection/selection_look.h"
#include "features/invoices/selection/selection_support.h"
#include "support/async.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace product_card_extras_ui_test {

struct HeightCase {
    ProductCardExtras extras;
    double fontSize;
    double gap;
    double height;
};

class ExtrasHeight : public ::testing::TestWithParam<HeightCase> { };

// n rows of twice the size, n − 1 lines between them, a border above and below, and the gap.
TEST_P(ExtrasHeight, DependsOnlyOnTheFlagsTheSizeAndTheGap)
{
    const HeightCase &c = GetParam();
    EXPECT_DOUBLE_EQ(ProductCardExtrasView::extraHeight(c.extras, c.fontSize, c.gap), c.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtrasHeight,
    ::testing::Values(HeightCase { {}, 11, 6, 0 },
        HeightCase { { .showBarcode = true, .showSku = true }, 11, 6, 53 },
        HeightCase { { .showPurchasePrice = true }, 9.5, 4, 25 },
        HeightCase { { true, true, true, true }, 8.5, 4, 4 + 68 + 3 + 2 }));

TEST(MiniBarcode, DerivesSeventeenWidthsFromTheText)
{
    // '1' is 49 (49 mod 3 = 1 → 2), '2' is 50 (→ 3).
    const auto widths = MiniBarcode::widths(QStringLiteral("12"));
    for (int i = 0; i < MiniBarcode::kElements; ++i) {
        EXPECT_EQ(widths[std::size_t(i)], i % 2 ? 3 : 2) << i;
    }
    const auto same = MiniBarcode::widths(QStringLiteral("A"));
    EXPECT_TRUE(std::all_of(same.begin(), same.end(), [&](int w) { return w == same[0]; }));
    const QList<QRectF> bars = MiniBarcode::bars(QStringLiteral("A"), QRectF(0, 0, 34, 10));
    ASSERT_EQ(bars.size(), 9);
    EXPECT_DOUBLE_EQ(bars.first().left(), 0);
    EXPECT_NEAR(bars.last().right(), 34, 1e-9); // the last element is a bar
    EXPECT_DOUBLE_EQ(bars[0].width(), bars[8].width());
    EXPECT_TRUE(MiniBarcode::bars(QString(), QRectF(0, 0, 34, 10)).isEmpty());
}

struct ExtrasFixture {
    test::TestRegistry registry;
    ProductCardDisplaySettings display { registry.store() };
    db::FirstPriceMap prices;
    ProductFirstPrices firstPrices { display,
        [this](QObject *, std::function<void(db::FirstPriceMap)> deliver) {
            deliver(prices);
            return std::make_shared<QObject>();
        } };
    ProductCardSources sources() { return { &display, &firstPrices, {} }; }

    ExtrasFixture() { firstPrices.bind(); }
};

db::Product extrasProduct(std::optional<QString> barcode, std::optional<QString> sku)
{
    db::Product p = test::selectionProduct(5, QStringLiteral("Tea"));
    p.barcode = std::move(barcode);
    p.sku = std::move(sku);
    return p;
}

// A panel keeps the rows it reserved height for; chips leave out what the product lacks.
TEST(ProductCardExtrasView, PanelsKeepEmptyCodeRowsAndChipsDropThem)
{
    ExtrasFixture f;
    test::await(f.display.setShowBarcode(true));
    test::await(f.display.setShowSku(true));
    const db::Product bare = extrasProduct(QStringLiteral("  "), std::nullopt);
    ProductCardExtrasView panel(bare, 11, false, 6, f.sources());
    EXPECT_EQ(panel.rowKinds(), (QStringList { QStringLiteral("barcode"), QStringLiteral("sku") }));
    QStringList texts;
    for (const QWidget *w : panel.findChildren<QWidget *>(QStringLiteral("extrasText"))) {
        texts << w->accessibleName();
    }
    EXPECT_EQ(texts, (QStringList { l10n::text(u"no_barcode"), l10n::text(u"no_sku") }));
    EXPECT_EQ(panel.findChild<MiniBarcode *>()->width(), 17); // 1.5 × 1.05 × 11
    ProductCardExtrasView chips(bare, 10.5, true, 6, f.sources());
    EXPECT_TRUE(chips.rowKinds().isEmpty());
    EXPECT_EQ(chips.sizeHint().height(), 0);
    ProductCardExtrasView coded(
        extrasProduct(QStringLiteral("6111"), QStringLiteral("T-1")), 10.5, true, 6, f.sources());
    EXPECT_EQ(coded.rowKinds().size(), 2);
}

TEST(ProductCardExtrasView, FollowsTheChoiceAndTheFirstPrices)
{
    ExtrasFixture f;
    f.prices[5] = db::FirstPrice { QString(), 9.5 };
    const db::Product product = extrasProduct(QStringLiteral("6111"), QStringLiteral("T-1"));
    ProductCardExtrasView panel(product, 11, false, 6, f.sources());
    EXPECT_TRUE(panel.rowKinds().isEmpty());
    test::await(f.display.setShowFirstPrice(true));
    test::await(f.display.setShowPurchasePrice(true));
    EXPECT_EQ(
        panel.rowKinds(), (QStringList { QStringLiteral("first_price"), QStringLiteral("purchase_price") }));
    QStringList labels;
    for (const QWidget *w : panel.findChildren<QWidget *>(QStringLiteral("extrasText"))) {
        labels << w->accessibleName();
    }
    // A level without a name is the list price.
    EXPECT_TRUE(labels.contains(l10n::text(u"product_card.list_price_label")));
    // A product without a positive level price has no first-price row: one row shorter.
    db::Product other = product;
    other.id = 6;
    ProductCardExtrasView without(other, 11, false, 6, f.sources());
    EXPECT_EQ(without.rowKinds(), QStringList { QStringLiteral("purchase_price") });
    test::await(f.display.setShowFirstPrice(false));
    EXPECT_EQ(panel.rowKinds(), QStringList { QStringLiteral("purchase_price") });
}

TEST(ProductCardExtrasView, CodesReadLeftToRightInRightToLeftPages)
{
    ExtrasFixture f;
    test::await(f.display.setShowSku(true));
    QWidget page;
    page.setLayoutDirection(Qt::RightToLeft);
    auto *view = new ProductCardExtrasView(
        extrasProduct(std::nullopt, QStringLiteral("AB-12")), 11, false, 6, f.sources(), &page);
    const auto *text = view->findChild<FitTextLine *>(QStringLiteral("extrasText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->leftToRightText());
    // The line itself still starts at the page's start.
    EXPECT_EQ(text->layoutDirection(), Qt::RightToLeft);
}

TEST(ProductCardExtrasView, LeavesScreenshots)
{
    ExtrasFixture f;
    f.prices[5] = db::FirstPrice { QStringLiteral("Wholesale"), 9.5 };
    test::await(f.display.setShowBarcode(true));
    test::await(f.display.setShowSku(true));
    test::await(f.display.setShowFirstPrice(true));
    test::await(f.display.setShowPurchasePrice(true));
    test::shootLooks(f.registry, QStringLiteral("product_card_extras"), QSize(300, 340), [&](QWidget *host) {
        auto *page = new QWidget(host);
        auto *column = new QVBoxLayout(page);
        column->addWidget(new ProductCardExtrasView(
            extrasProduct(QStringLiteral("6111245000017"), QStringLiteral("TEA-01")), 11, false, 6,
            f.sources(), page));
        column->addWidget(new ProductCardExtrasView(
            extrasProduct(std::nullopt, std::nullopt), 11, false, 6, f.sources(), page));
        column->addWidget(new ProductCardExtrasView(
            extrasProduct(QStringLiteral("6111245000017"), QStringLiteral("TEA-01")), 10.5, true, 6,
            f.sources(), page));
        column->addStretch(1);
        return page;
    });
}

} // namespace product_card_extras_ui_test
} // namespace
} // namespace korvo
