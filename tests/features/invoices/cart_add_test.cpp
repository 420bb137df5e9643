#include "features/invoices/cart_state_fixture.h"

namespace korvo::test {
namespace {

using PickKind = ProductSelectionState::Kind;
using Request = ScanCartTarget::AddRequest;

class CartAddTest : public CartStateFixture {
protected:
    std::unique_ptr<InvoiceProductSelectionCubit> cubit = picker();
    std::vector<ProductSelectionState> seen;

    CartAddTest()
    {
        QObject::connect(cubit.get(), &InvoiceProductSelectionCubit::stateChanged,
            [this](const ProductSelectionState &s) { seen.push_back(s); });
    }

    void load(const QString &type = QStringLiteral("sale"))
    {
        await(cubit->loadInitialData(type));
        seen.clear();
    }

    Request request(
        qint64 product, double quantity, double price, const QString &type = QStringLiteral("sale"))
    {
        Request r;
        r.invoiceType = type;
        r.product = productRow(product);
        r.warehouseId = 1;
        r.quantity = quantity;
        r.unitPrice = price;
        return r;
    }
    Request boxes(qint64 product, double count, double price, const QString &type = QStringLiteral("sale"))
    {
        Request r = request(product, count, price, type);
        r.unitId = Box;
        r.factor = 12;
        return r;
    }

    std::optional<QString> rejection() const
    {
        for (const ProductSelectionState &s : seen) {
            if (s.kind == PickKind::AddToCartRejected) {
                return s.message;
            }
        }
        return std::nullopt;
    }
};

struct CartAddStockCase {
    const char *type;
    bool negativeAllowed;
    double piecesInCart;
    double stock;
    bool added;
    const char *needed;
    const char *available;
};

class CartAddStockTest : public CartAddTest, public ::testing::WithParamInterface<CartAddStockCase> { };

TEST_P(CartAddStockTest, CountsBaseUnitsOverTheProductsOpenLines)
{
    const CartAddStockCase c = GetParam();
    const QString type = QString::fromLatin1(c.type);
    addBoxedProduct(1, 0);
    sql(QStringLiteral("INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (1, 1, ?)"),
        { c.stock });
    set(QStringLiteral("allow_negative_sales"), c.negativeAllowed);
    load(type);
    if (c.piecesInCart > 0) {
        ASSERT_TRUE(await(cubit->addToCart(request(1, c.piecesInCart, 5, type))));
    }
    seen.clear();

    EXPECT_EQ(await(cubit->addToCart(boxes(1, 2, 60, type))), c.added);
    EXPECT_EQ(openLines(type).size(), c.added ? 2U : size_t(c.piecesInCart > 0));
    if (c.added) {
        EXPECT_FALSE(rejection());
    } else {
        EXPECT_EQ(rejection(), stockMessage(c.needed, c.available));
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().kind, PickKind::Loaded);
    EXPECT_FALSE(seen.back().loaded.isAddingToCart);
}

INSTANTIATE_TEST_SUITE_P(Cases, CartAddStockTest,
    ::testing::Values(CartAddStockCase { "sale", false, 10, 33, false, "34", "33" },
        CartAddStockCase { "sale", false, 9, 33, true, "", "" },
        CartAddStockCase { "sale", true, 10, 33, true, "", "" },
        // Quotations and purchases take no stock; a purchase return does, as its save checks.
        CartAddStockCase { "offer", false, 10, 0, true, "", "" },
        CartAddStockCase { "purchase", false, 10, 0, true, "", "" },
        CartAddStockCase { "return_purchase", false, 10, 33, false, "34", "33" },
        CartAddStockCase { "return_purchase", true, 10, 33, false, "34", "33" }));

TEST_F(CartAddTest, TwoAddsOfTheLastUnitsStartedTogetherGiveOneLineAndOneRefusal)
{
    stocked(1, 5);
    load();

    auto first = cubit->addToCart(request(1, 5, 10));
    auto second = cubit->addToCart(request(1, 5, 10));
    const bool a = await(std::move(first));
    const bool b = await(std::move(second));

    EXPECT_NE(a, b);
    const auto lines = openLines();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_DOUBLE_EQ(lines[0].quantity, 5);
    EXPECT_EQ(rejection(), stockMessage("10", "5"));
    EXPECT_FALSE(cubit->state().loaded.isAddingToCart);
}

struct CartAddMergeCase {
    const char *name;
    const char *type;
    bool splitByPrice;
    std::function<void(Request &)> second;
    size_t lines;
};

class CartAddMergeTest : public CartAddTest, public ::testing::WithParamInterface<CartAddMergeCase> { };

TEST_P(CartAddMergeTest, MergesOnlyTheSameLine)
{
    const CartAddMergeCase &c = GetParam();
    const QString type = QString::fromLatin1(c.type);
    stocked(1, 100, 10, 0);
    sql(QStringLiteral("INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (1, 2, 100)"));
    set(QStringLiteral("split_cart_line_by_price"), c.splitByPrice);
    load(type);
    Request one = request(1, 2, 10, type);
    one.cost = 3;
    one.expiryDate = QDate(2030, 1, 1);
    Request two = one;
    two.quantity = 3;
    two.unitPrice = 11;
    two.cost = 4;
    c.second(two);
    ASSERT_TRUE(await(cubit->addToCart(one)));
    ASSERT_TRUE(await(cubit->addToCart(two)));

    const auto lines = openLines(type);
    ASSERT_EQ(lines.size(), c.lines) << c.name;
    if (c.lines == 1) {
        // The newest price for the whole quantity; a purchase keeps the cost typed for it.
        EXPECT_DOUBLE_EQ(lines[0].quantity, 5);
        EXPECT_DOUBLE_EQ(lines[0].unitPrice, two.unitPrice);
        EXPECT_NEAR(lines[0].totalPrice, 5 * two.unitPrice, 0.005);
        if (type == QStringLiteral("purchase")) {
            EXPECT_DOUBLE_EQ(lines[0].actualCostPrice.value_or(-1), 4);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CartAddMergeTest,
    ::testing::Values(CartAddMergeCase { "same line", "sale", false, [](Request &) {}, 1 },
        CartAddMergeCase { "other warehouse", "sale", false, [](Request &r) { r.warehouseId = 2; }, 2 },
        CartAddMergeCase {
            "other note", "sale", false, [](Request &r) { r.note = QStringLiteral("no ice"); }, 2 },
        CartAddMergeCase {
            "blank note", "sale", false, [](Request &r) { r.note = QStringLiteral("  "); }, 1 },
        CartAddMergeCase { "split by price", "sale", true, [](Request &) {}, 2 },
        CartAddMergeCase {
            "split, same price", "sale", true, [](Request &r) { r.unitPrice = 10.0000001; }, 1 },
        CartAddMergeCase { "purchase, same expiry", "purchase", false, [](Request &) {}, 1 },
        CartAddMergeCase { "purchase, other expiry", "purchase", false,
            [](Request &r) { r.expiryDate = QDate(2031, 1, 1); }, 2 }));

TEST_F(CartAddTest, APreventedDuplicateNamesTheProductAndWritesNothing)
{
    stocked(1, 100);
    set(QStringLiteral("prevent_duplicate_cart_item"), true);
    load();
    ASSERT_TRUE(await(cubit->addToCart(request(1, 1, 10))));
    seen.clear();

    EXPECT_FALSE(await(cubit->addToCart(request(1, 1, 10))));
    ASSERT_GE(seen.size(), 2U);
    EXPECT_EQ(seen[seen.size() - 2].kind, PickKind::ProductAlreadyInCart);
    EXPECT_EQ(seen[seen.size() - 2].productName, QStringLiteral("Item 1"));
    EXPECT_EQ(seen.back().kind, PickKind::Loaded);
    ASSERT_EQ(openLines().size(), 1U);
    EXPECT_DOUBLE_EQ(openLines()[0].quantity, 1);
}

TEST_F(CartAddTest, APriceLevelChargesItsPriceTimesTheFactor)
{
    addBoxedProduct(1, 0);
    sql(QStringLiteral("INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (1, 1, 100)"));
    sql(QStringLiteral("INSERT INTO price_levels (id, name) VALUES (3, 'Wholesale')"));
    sql(QStringLiteral("INSERT INTO product_prices (product_id, price_level_id, price) VALUES (1, 3, 4)"));
    load();
    Request r = boxes(1, 1, 99);
    r.priceLevelId = 3;
    ASSERT_TRUE(await(cubit->addToCart(r)));
    ASSERT_EQ(openLines().size(), 1U);
    EXPECT_DOUBLE_EQ(openLines()[0].unitPrice, 48);
    EXPECT_EQ(openLines()[0].priceLevelId, 3);

    r.priceLevelId = 9;
    EXPECT_FALSE(await(cubit->addToCart(r)));
    EXPECT_EQ(rejection(), l10n::text(QStringLiteral("product_price_not_found_for_price_level")));
    seen.clear();
    Request gone = request(1, 1, 5);
    gone.unitId = 77;
    EXPECT_FALSE(await(cubit->addToCart(gone)));
    EXPECT_EQ(rejection(), l10n::text(QStringLiteral("unit_not_found")));
    EXPECT_EQ(openLines().size(), 1U);
}

struct CartAddCostCase {
    const char *type;
    double price;
    QStringList rights;
    bool added;
};

class CartAddCostTest : public CartAddTest, public ::testing::WithParamInterface<CartAddCostCase> { };

TEST_P(CartAddCostTest, BelowCostNeedsTheRight)
{
    const CartAddCostCase &c = GetParam();
    stocked(1, 100, 12, 10);
    grant(c.rights);
    load(QString::fromLatin1(c.type));
    EXPECT_EQ(await(cubit->addToCart(request(1, 1, c.price, QString::fromLatin1(c.type)))), c.added);
    if (!c.added) {
        EXPECT_EQ(rejection(), SellBelowCostGuard::message(QStringLiteral("Item 1")));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CartAddCostTest,
    ::testing::Values(CartAddCostCase { "sale", 9.9, {}, false },
        CartAddCostCase { "sale", 9.99995, {}, true },
        CartAddCostCase { "sale", 9.9, { QStringLiteral("invoices.sell_below_cost") }, true },
        CartAddCostCase { "offer", 9.9, {}, false }, CartAddCostCase { "purchase", 9.9, {}, true }));

TEST_F(CartAddTest, AnExpiredBatchNeedsTheRightOnSalesAndQuotations)
{
    stocked(1, 100);
    sql(QStringLiteral(
            "INSERT INTO cost_layers (id, product_id, unit_cost, quantity, remaining_quantity, "
            "source_type, received_at, expiry_date) VALUES ('L1', 1, 0, 100, 100, 'purchase', ?, ?)"),
        { stamp(QDateTime::currentDateTime().addDays(-30)),
            stamp(QDateTime::currentDateTime().addDays(-1)) });
    load();
    EXPECT_FALSE(await(cubit->addToCart(request(1, 1, 10))));
    EXPECT_EQ(rejection(), l10n::text(QStringLiteral("expired_sale_blocked"), { QStringLiteral("Item 1") }));
    EXPECT_FALSE(await(cubit->addToCart(request(1, 1, 10, QStringLiteral("offer")))));
    EXPECT_TRUE(await(cubit->addToCart(request(1, 1, 10, QStringLiteral("purchase")))));
    grant({ QStringLiteral("invoices.sell_expired") });
    EXPECT_TRUE(await(cubit->addToCart(request(1, 1, 10))));
}

TEST_F(CartAddTest, QuickAddAsksForTheDialogOrAddsInTheDefaultUnit)
{
    for (qint64 id : { 1, 2, 3, 4, 5 }) {
        stocked(id, 100, 10);
    }
    sql(QStringLiteral("INSERT INTO price_levels (id, name) VALUES (3, 'Wholesale')"));
    sql(QStringLiteral("INSERT INTO product_prices (product_id, price_level_id, price) VALUES (1, 3, 4)"));
    addVariation(40, 2, std::nullopt);
    sql(QStringLiteral("INSERT INTO product_units (product_id, unit_id, conversion_factor, is_default) "
                       "VALUES (3, 5, 12, 1), (4, 6, 1, 1)"));
    sql(QStringLiteral("INSERT INTO product_addon_links (product_id, addon_id) VALUES (5, 'a1')"));
    load();

    EXPECT_EQ(
        await(cubit->quickAddToCart(QStringLiteral("sale"), productRow(1), 1)), QuickAddOutcome::needsDialog);
    EXPECT_EQ(
        await(cubit->quickAddToCart(QStringLiteral("sale"), productRow(2), 1)), QuickAddOutcome::needsDialog);
    EXPECT_EQ(await(cubit->quickAddToCart(QStringLiteral("sale"), productRow(5), 1)), QuickAddOutcome::added);
    set(QStringLiteral("product_addons_enabled"), true);
    EXPECT_EQ(
        await(cubit->quickAddToCart(QStringLiteral("sale"), productRow(5), 1)), QuickAddOutcome::needsDialog);
    EXPECT_EQ(await(cubit->quickAddToCart(QStringLiteral("sale"), productRow(3), 1)), QuickAddOutcome::added);
    EXPECT_EQ(await(cubit->quickAddToCart(QStringLiteral("sale"), productRow(4), 1)), QuickAddOutcome::added);

    const auto lines = openLines();
    ASSERT_EQ(lines.size(), 3U);
    // A box by default: one box at twelve times the price; a default of the base unit adds pieces.
    EXPECT_EQ(lines[1].unitId, Box);
    EXPECT_DOUBLE_EQ(lines[1].unitPrice, 120);
    EXPECT_EQ(lines[2].unitId, 0);
    EXPECT_DOUBLE_EQ(lines[2].unitPrice, 10);
    EXPECT_TRUE(
        await(cubit->quickAddToCart(QStringLiteral("sale"), productRow(4), 1)) == QuickAddOutcome::added);
    EXPECT_DOUBLE_EQ(openLines()[2].quantity, 2);
}

TEST_F(CartAddTest, AnAddWhileNothingIsLoadedReloadsThePicker)
{
    stocked(1, 100);
    EXPECT_TRUE(await(cubit->addToCart(request(1, 1, 10))));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().kind, PickKind::AddingToCart);
    EXPECT_TRUE(cubit->state().isLoaded());
    EXPECT_EQ(cubit->state().loaded.products->size(), 1U);
}

TEST_F(CartAddTest, ACustomAmountWithoutANameTakesTheTranslatedName)
{
    load();
    await(cubit->addCustomAmountToCart(QStringLiteral("sale"), QStringLiteral("  "), 7.5));
    const auto lines = openLines();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_FALSE(lines[0].productId);
    EXPECT_EQ(lines[0].itemName, l10n::text(QStringLiteral("custom_amount")));
    EXPECT_DOUBLE_EQ(lines[0].totalPrice, 7.5);
}

TEST_F(CartAddTest, ASaleWaitsForItsCustomerWhileCustomersHaveTheirOwnPrices)
{
    stocked(1, 100);
    set(QStringLiteral("sell_at_customer_last_price"), true);
    load();
    EXPECT_FALSE(await(cubit->addToCart(request(1, 1, 10))));
    ASSERT_GE(seen.size(), 2U);
    EXPECT_EQ(seen[0].kind, PickKind::Error);
    EXPECT_EQ(seen[0].message, l10n::text(QStringLiteral("choose_customer_first")));
    EXPECT_EQ(seen.back().kind, PickKind::Loaded);
    EXPECT_TRUE(await(cubit->addToCart(request(1, 1, 10, QStringLiteral("purchase")))));
    cubit->isEdit = true;
    EXPECT_TRUE(await(cubit->addToCart(request(1, 1, 10))));
    cubit->isEdit = false;
    cubit->setCustomerId(Customer);
    EXPECT_TRUE(await(cubit->addToCart(request(1, 1, 10))));
    EXPECT_EQ(openLines().size(), 1U);
}

TEST_F(CartAddTest, ALineWithoutAWarehouseTakesTheChosenOneNeverAFixedOne)
{
    stocked(1, 100);
    sql(QStringLiteral("INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (1, 2, 100)"));
    sql(QStringLiteral("DELETE FROM product_stocks WHERE warehouse_id = 1"));
    set(QStringLiteral("last_invoice_warehouse_id"), 2);
    load();
    ASSERT_EQ(cubit->invoiceWarehouseId(), 2);
    Request r = request(1, 1, 10);
    r.warehouseId = 0;
    ASSERT_TRUE(await(cubit->addToCart(r)));
    EXPECT_EQ(openLines()[0].warehouseId, 2);
}

TEST_F(CartAddTest, AVanDayThatIsNotOpenStopsThePickerExceptForQuotations)
{
    openDay = []() -> QCoro::Task<void> {
        throw UserFacingException(QStringLiteral("no_permission_message"));
        co_return;
    };
    cubit = picker();
    await(cubit->loadInitialData(QStringLiteral("sale")));
    EXPECT_EQ(cubit->state().kind, PickKind::Error);
    EXPECT_EQ(cubit->state().message, l10n::text(QStringLiteral("no_permission_message")));
    await(cubit->loadInitialData(QStringLiteral("offer")));
    EXPECT_TRUE(cubit->state().isLoaded());
}

TEST_F(CartAddTest, AClosedPickerPublishesNothing)
{
    stocked(1, 100);
    load();
    cubit->close();
    const ProductSelectionState before = cubit->state();
    await(cubit->refreshProducts());
    await(cubit->searchProducts(QStringLiteral("Item")));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(cubit->state(), before);
}

} // namespace
} // namespace korvo::test
