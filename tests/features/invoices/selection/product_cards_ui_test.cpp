#include "core/localisation/translator.h"
#include "core/settings/preference_store.h"
#include "features/invoices/presentation/widgets/selection/product_cards.h"
#include "features/invoices/presentation/widgets/selection/product_slivers.h"
#include "features/invoices/presentation/widgets/selection/selection_look.h"
#include "features/invoices/selection/selection_support.h"
#include "support/async.h"
#include "support/eventually.h"
#include "support/temp_files.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace product_cards_ui_test {

const QDateTime kNow(QDate(2026, 6, 15), QTime(10, 0));

PickerCardInputs inputsFor(db::Product product, test::FakePickerPort *port, double stock = 20)
{
    PickerCardInputs in;
    in.product = std::move(product);
    in.invoiceType = QStringLiteral("sale");
    in.picker = port;
    in.stock = stock;
    in.expiryWarningDays = 30;
    in.now = kNow;
    return in;
}

TEST(ProductCardParts, KeepsAProductsGradientByItsId)
{
    for (const auto &[id, index] :
        std::vector<std::pair<qint64, int>> { { -7, 3 }, { 0, 0 }, { 4, 0 }, { 8, 0 }, { 5, 1 } }) {
        EXPECT_EQ(ProductCardParts::gradientIndex(id), index) << id;
    }
    EXPECT_EQ(ProductCardParts::gradientFor(-7).first, QColor::fromRgba(0xFF0D9488));
}

struct StateCase {
    const char *name;
    double stock;
    int expiryInDays; // 1000: none
    const char *type;
    bool sellExpired;
    ProductStockState state;
    bool blocked;
};

class PickerCardState : public ::testing::TestWithParam<StateCase> { };

// The card asks the same expiry rule the add checks; only an expired sale without the right is
// blocked, and nothing on hand outranks any date.
TEST_P(PickerCardState, ResolvesTheStateAndBlocking)
{
    test::TestRegistry registry;
    const StateCase &c = GetParam();
    test::FakePickerPort port;
    PickerCardInputs in = inputsFor(test::selectionProduct(1, QStringLiteral("Milk")), &port, c.stock);
    in.invoiceType = QString::fromUtf8(c.type);
    if (c.expiryInDays != 1000) {
        in.expiryDate = kNow.addDays(c.expiryInDays);
    }
    const bool right = c.sellExpired;
    in.sources.hasPermission
        = [right](const QString &code) { return right && code == u"invoices.sell_expired"; };
    ProductCardList list(in);
    EXPECT_EQ(int(in.status().state()), int(c.state)) << c.name;
    EXPECT_EQ(list.priceBlocked(), c.blocked) << c.name;
    in.columns = 2;
    ProductCardGrid grid(in);
    EXPECT_EQ(grid.priceText().isEmpty(), !c.blocked) << c.name;
    if (c.blocked) {
        EXPECT_EQ(grid.priceText(), l10n::text(u"stock_state_sale_blocked"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PickerCardState,
    ::testing::Values(StateCase { "low", 9.5, 1000, "sale", false, ProductStockState::lowStock, false },
        StateCase { "available", 10, 1000, "sale", false, ProductStockState::available, false },
        StateCase { "none", 0, -5, "sale", false, ProductStockState::outOfStock, false },
        StateCase { "negative", -2, 10, "sale", false, ProductStockState::outOfStock, false },
        StateCase { "expired sale", 5, -1, "sale", false, ProductStockState::expired, true },
        StateCase { "expired offer", 5, -1, "offer", false, ProductStockState::expired, true },
        StateCase { "expired with right", 5, -1, "sale", true, ProductStockState::expired, false },
        StateCase { "expired purchase", 5, -1, "purchase", false, ProductStockState::expired, false },
        StateCase { "expiring", 50, 10, "sale", false, ProductStockState::expiringSoon, false }));

TEST(ProductCards, StockLinesCarryTheExpiryAsEachCardShowsIt)
{
    test::TestRegistry registry;
    test::FakePickerPort port;
    PickerCardInputs in = inputsFor(test::selectionProduct(1, QStringLiteral("Milk")), &port, 12);
    in.expiryDate = QDateTime(QDate(2026, 8, 3), QTime(0, 0));
    const ProductStatusStyle status = in.status();
    const QString head = l10n::text(u"quantity") + QStringLiteral(": 12");
    EXPECT_EQ(productStockLine(12, status, true, 3), head + QStringLiteral(" · 08/2026"));
    EXPECT_EQ(productStockLine(12, status, true, 4), head);
    EXPECT_EQ(ProductCardList(in).stockLine(), head + QStringLiteral(" · 03/08/2026"));
    EXPECT_EQ(
        productStockLine(2.5, status, true, 2), l10n::text(u"quantity") + QStringLiteral(": 2.5 · 08/2026"));
}

TEST(ProductCards, NamesFallBackWhenMissingOrEmpty)
{
    test::TestRegistry registry;
    test::FakePickerPort port;
    EXPECT_EQ(ProductCardList(inputsFor(test::selectionProduct(1, QString()), &port)).initial(),
        QStringLiteral("?"));
    EXPECT_EQ(ProductCardList(inputsFor(test::selectionProduct(1, QStringLiteral("émile")), &port)).initial(),
        QStringLiteral("É"));
    EXPECT_EQ(ProductGridCardView::displayName(test::selectionProduct(1, std::nullopt)),
        l10n::text(u"product_name"));
}

struct TapCase {
    const char *name;
    bool quickAdd;
    QuickAddOutcome outcome;
    bool laidOut;
    int flights;
    int dialogs;
};

class PickerCardTap : public ::testing::TestWithParam<TapCase> { };

TEST_P(PickerCardTap, QuickAddsOrOpensTheDialog)
{
    test::TestRegistry registry;
    const TapCase &c = GetParam();
    test::FakePickerPort port;
    port.outcome = c.outcome;
    int flights = 0;
    int dialogs = 0;
    QRectF flownFrom;
    PickerCardInputs in = inputsFor(test::selectionProduct(7, QStringLiteral("Tea")), &port);
    in.quickAdd = c.quickAdd;
    in.onQuickAdded = [&](QRectF rect, db::Product product) {
        ++flights;
        flownFrom = rect;
        EXPECT_EQ(product.id, 7);
    };
    in.openQuantityDialog = [&](db::Product product) {
        ++dialogs;
        EXPECT_EQ(product.id, 7);
    };
    for (const bool grid : { false, true }) {
        flights = dialogs = 0;
        port.quickAdds.clear();
        QWidget host;
        QAbstractButton *card = grid ? static_cast<QAbstractButton *>(new ProductCardGrid(in, &host))
                                     : static_cast<QAbstractButton *>(new ProductCardList(in, &host));
        if (c.laidOut) {
            card->setGeometry(10, 20, 160, 120);
            host.resize(300, 300);
            host.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        }
        card->click();
        QTest::qWait(5);
        EXPECT_EQ(port.quickAdds.size(), c.quickAdd ? 1u : 0u) << c.name;
        EXPECT_EQ(flights, c.flights) << c.name;
        EXPECT_EQ(dialogs, c.dialogs) << c.name;
        if (c.flights) {
            EXPECT_EQ(flownFrom.size(), QSizeF(160, 120));
            EXPECT_EQ(flownFrom.topLeft(), QPointF(host.mapToGlobal(QPoint(10, 20))));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PickerCardTap,
    ::testing::Values(TapCase { "added", true, QuickAddOutcome::added, true, 1, 0 },
        TapCase { "added, never laid out", true, QuickAddOutcome::added, false, 0, 0 },
        TapCase { "duplicate", true, QuickAddOutcome::duplicate, true, 0, 0 },
        TapCase { "needs dialog", true, QuickAddOutcome::needsDialog, true, 0, 1 },
        TapCase { "no quick add", false, QuickAddOutcome::added, true, 0, 1 }));

struct BarCase {
    const char *name;
    int columns;
    double stock;
    bool expired;
    const char *code; // the currency code shown at the start, none when null
    QRgb fill;
};

class PriceBarTile : public ::testing::TestWithParam<BarCase> { };

// Tiles with a price bar: blue while available, the state's colour otherwise; only tiles of
// fewer than 3 columns carry the code, and a blocked sale takes the price's place.
TEST_P(PriceBarTile, ColoursAndFillsTheBar)
{
    test::TestRegistry registry;
    const BarCase &c = GetParam();
    db::Product product = test::selectionProduct(2, QStringLiteral("Tea"));
    product.priceCurrency = QStringLiteral("EUR");
    StockStateInput input { .quantity = c.stock, .invoiceType = QStringLiteral("sale"), .now = kNow };
    if (c.expired) {
        input.expiryDate = kNow.addDays(-2);
    }
    ProductGridCardView tile({ .product = product,
        .status = ProductStatusStyle::resolve(input),
        .stockLine = QStringLiteral("-"),
        .columns = c.columns,
        .priceBar = true });
    tile.resize(200, tile.sizeHint().height());
    tile.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
    QWidget *bar = tile.findChild<QWidget *>(QStringLiteral("priceBar"));
    ASSERT_NE(bar, nullptr) << c.name;
    EXPECT_EQ(bar->height(), int(ProductCardSizes::forColumns(c.columns).barHeight)) << c.name;
    const QImage shot = bar->grab().toImage();
    EXPECT_EQ(shot.pixelColor(3, shot.height() / 2).rgba(), c.fill) << c.name;
    const auto *code = bar->findChild<FitTextLine *>(QStringLiteral("currencyCode"));
    EXPECT_EQ(code != nullptr, c.code != nullptr) << c.name;
    if (code) {
        EXPECT_EQ(code->text(), QString::fromUtf8(c.code));
    }
    EXPECT_EQ(tile.priceText().isEmpty(), !c.expired) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PriceBarTile,
    ::testing::Values(BarCase { "two columns", 2, 20, false, "EUR", 0xFF4169E1 },
        BarCase { "three columns", 3, 20, false, nullptr, 0xFF4169E1 },
        BarCase { "low stock", 4, 3, false, nullptr, 0xFFF59E0B },
        BarCase { "blocked", 2, 5, true, nullptr, 0xFF7C3AED }));

// A card taken away while its add runs opens nothing and flies nothing: its page may be gone.
TEST(ProductCards, ACardRemovedDuringTheAddDoesNothingMore)
{
    test::TestRegistry registry;
    for (const QuickAddOutcome outcome : { QuickAddOutcome::added, QuickAddOutcome::needsDialog }) {
        test::FakePickerPort port;
        port.outcome = outcome;
        port.answer.holds = true;
        int calls = 0;
        PickerCardInputs in = inputsFor(test::selectionProduct(7, QStringLiteral("Tea")), &port);
        in.quickAdd = true;
        in.onQuickAdded = [&](QRectF, db::Product) { ++calls; };
        in.openQuantityDialog = [&](db::Product) { ++calls; };
        auto *card = new ProductCardList(in);
        card->resize(300, 90);
        card->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(card));
        card->click();
        ASSERT_EQ(port.quickAdds.size(), 1u);
        delete card;
        port.answer.release();
        QTest::qWait(5);
        EXPECT_EQ(calls, 0);
    }
}

// Pictures come only from the program's folders, and a picture once decoded comes back at once
// when its card is built again (scrolled out and back).
TEST(ProductCardGrid, LoadsPicturesFromTheProgramsFoldersAndKeepsThem)
{
    test::TestRegistry registry;
    test::TempFolder inside;
    test::TempFolder outside;
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString kept = inside.path(QStringLiteral("tea.png"));
    const QString stray = outside.path(QStringLiteral("tea.png"));
    ASSERT_TRUE(red.save(kept));
    ASSERT_TRUE(red.save(stray));
    ProductPictures pictures(ImageFolders { inside.root(), {} });
    test::FakePickerPort port;
    const auto tileFor = [&](const QString &path) {
        db::Product product = test::selectionProduct(4, QStringLiteral("Tea"));
        product.imageUrl = path;
        PickerCardInputs in = inputsFor(product, &port);
        in.rowHasImage = true;
        in.pictures = &pictures;
        return std::make_unique<ProductCardGrid>(in);
    };
    // A small picture may be decoded before the tile's constructor returns, so the first tile
    // is only waited for.
    auto first = tileFor(kept);
    TRY_ASSERT_EQ(first->picture(), ProductGridCardView::Picture::shown);
    first.reset();
    auto again = tileFor(kept);
    EXPECT_EQ(again->picture(), ProductGridCardView::Picture::shown);
    auto refused = tileFor(stray);
    TRY_ASSERT_EQ(refused->picture(), ProductGridCardView::Picture::fallback);
    auto missing = tileFor(inside.path(QStringLiteral("none.png")));
    TRY_ASSERT_EQ(missing->picture(), ProductGridCardView::Picture::fallback);
}

// The till's keyboard reaches the cards: Enter acts as a tap, held keys do not repeat it.
TEST(ProductCards, EnterTapsTheFocusedCard)
{
    test::TestRegistry registry;
    test::FakePickerPort port;
    int dialogs = 0;
    PickerCardInputs in = inputsFor(test::selectionProduct(7, QStringLiteral("Tea")), &port);
    in.openQuantityDialog = [&](db::Product) { ++dialogs; };
    ProductCardList card(in);
    card.resize(320, 90);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    card.setFocus();
    QTest::keyClick(&card, Qt::Key_Return);
    QTest::keyClick(&card, Qt::Key_Enter);
    QTest::keyPress(&card, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&card, &repeat);
    EXPECT_EQ(dialogs, 3);
}

// A row with one picture gives every tile a header (the others their gradient and title); a
// row without pictures shows none.
TEST(ProductCardGrid, APictureInTheRowGivesEveryTileAHeader)
{
    test::TestRegistry registry;
    test::FakePickerPort port;
    std::vector<db::Product> products;
    for (qint64 id = 1; id <= 6; ++id) {
        products.push_back(
            test::selectionProduct(id, QStringLiteral("Product %1 with a longer name").arg(id)));
    }
    products[1].imageUrl = QStringLiteral("/nowhere/tea.png");
    ProductRowsSliver rows(
        products, [](double) { return 3; }, 7, [](double w, const ProductCardExtras &) { return w / 0.56; },
        [&](int index, bool rowHasImage, QWidget *parent) -> QWidget * {
            PickerCardInputs in = inputsFor(products[std::size_t(index)], &port);
            in.columns = 3;
            in.rowHasImage = rowHasImage;
            return new ProductCardGrid(in, parent);
        },
        nullptr);
    rows.resize(390, 900);
    rows.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rows));
    for (int i = 0; i < 6; ++i) {
        auto *card = qobject_cast<ProductGridCardView *>(rows.cardAt(i));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->hasHeader(), i < 3) << i;
    }
    const auto *gradient = qobject_cast<ProductGridCardView *>(rows.cardAt(0));
    EXPECT_EQ(gradient->headerTitle(), products[0].name.value());
    EXPECT_TRUE(qobject_cast<ProductGridCardView *>(rows.cardAt(1))->headerTitle().isEmpty());
}

TEST(ProductCardGrid, AHeaderTooLowForTwoLinesShowsNoTitle)
{
    test::TestRegistry registry;
    test::FakePickerPort port;
    PickerCardInputs in = inputsFor(test::selectionProduct(3, QStringLiteral("Tea")), &port);
    in.columns = 2;
    in.rowHasImage = true;
    ProductCardGrid card(in);
    ASSERT_NE(card.header(), nullptr);
    const int info = card.sizeHint().height() - card.header()->sizeHint().height();
    card.resize(180, info + 30); // a header of 30: below 2.5 × 18
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    EXPECT_NEAR(card.header()->height(), 30, 2);
    EXPECT_TRUE(card.headerTitle().isEmpty());
    card.resize(180, info + 120);
    QTest::qWait(5);
    EXPECT_EQ(card.headerTitle(), QStringLiteral("Tea"));
}

TEST(ProductCards, LeaveScreenshots)
{
    test::TestRegistry registry;
    test::FakePickerPort port;
    ProductCardDisplaySettings display(registry.store());
    test::await(display.setShowBarcode(true));
    test::await(display.setShowSku(true));
    std::vector<db::Product> products;
    const char *names[]
        = { "Mineral water 1.5 L", "", "Green tea", "Olive oil extra virgin", "Dates", "Rice 5 kg" };
    const double stocks[] = { 40, 0, 6, 25, 3, 100 };
    for (int i = 0; i < 6; ++i) {
        db::Product p = test::selectionProduct(i + 1, QString::fromUtf8(names[i]), 120 + 15.5 * i);
        p.barcode = i % 2 ? QString() : QStringLiteral("61110000%1").arg(i);
        p.sku = QStringLiteral("SKU-%1").arg(i);
        p.description = QStringLiteral("Imported");
        products.push_back(p);
    }
    for (const int columns : { 2, 3, 4 }) {
        test::shootLooks(
            registry, QStringLiteral("product_grid_%1col").arg(columns), QSize(420, 720), [&](QWidget *host) {
                return new ProductRowsSliver(
                    products, [columns](double) { return columns; }, 8,
                    [columns](double w, const ProductCardExtras &extras) {
                        return w / 0.6 + ProductGridCardView::extrasHeight(extras, columns);
                    },
                    [&, columns](int index, bool rowHasImage, QWidget *parent) -> QWidget * {
                        PickerCardInputs in = inputsFor(products[std::size_t(index)], &port, stocks[index]);
                        in.columns = columns;
                        in.rowHasImage = rowHasImage || index < columns;
                        in.categoryName = QStringLiteral("Grocery");
                        in.sources.display = &display;
                        if (index == 4) {
                            in.expiryDate = kNow.addDays(-3);
                        }
                        return new ProductCardGrid(in, parent);
                    },
                    &display, host);
            });
    }
    test::shootLooks(registry, QStringLiteral("product_list"), QSize(420, 620), [&](QWidget *host) {
        auto *page = new QWidget(host);
        auto *column = new QVBoxLayout(page);
        for (int i = 0; i < 5; ++i) {
            PickerCardInputs in = inputsFor(products[std::size_t(i)], &port, stocks[i]);
            in.sources.display = &display;
            if (i == 4) {
                in.expiryDate = kNow.addDays(-3);
            }
            column->addWidget(new ProductCardList(in, page));
        }
        column->addStretch(1);
        return page;
    });
}

} // namespace product_cards_ui_test
} // namespace
} // namespace korvo
