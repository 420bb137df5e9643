#include "features/invoices/cart_state_fixture.h"
#include "features/invoices/presentation/cubit/held_carts_cubit.h"

namespace korvo::test {
namespace {

using CartKind = CartState::Kind;
using Type = InvoiceTypeModel;

class CartCubitTest : public CartStateFixture {
protected:
    std::unique_ptr<CartCubit> cubit = cart();
    std::vector<CartState> seen;

    CartCubitTest()
    {
        QObject::connect(
            cubit.get(), &CartCubit::stateChanged, [this](const CartState &s) { seen.push_back(s); });
    }

    // An open line written as it stands; gives its id.
    qint64 row(qint64 product, double quantity, double price, qint64 unit = 0,
        std::optional<double> factor = {}, const QString &type = QStringLiteral("sale"))
    {
        sql(QStringLiteral("INSERT INTO cart (product_id, quantity, unit_id, conversion_factor, unit_price, "
                           "total_price, invoice_type, warehouse_id) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"),
            { product, quantity, unit, factor ? db::SqlValue(*factor) : db::SqlValue(), price,
                quantity * price, type });
        return std::get<qint64>(scalar(QStringLiteral("SELECT MAX(id) FROM cart")));
    }
    void follow(Type type = Type::Sale)
    {
        cubit->initializeCart(type);
        settle();
        ASSERT_EQ(cubit->state().kind, CartKind::Loaded);
    }
    std::optional<QString> lastError() const
    {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it) {
            if (it->kind == CartKind::Error) {
                return it->message;
            }
        }
        return std::nullopt;
    }
};

struct CartTaxCase {
    Type type;
    bool taxActive;
    double expected;
};

class CartTaxTest : public CartCubitTest, public ::testing::WithParamInterface<CartTaxCase> { };

TEST_P(CartTaxTest, TaxesTheLinesOfCustomerDocumentsAtActiveRates)
{
    const CartTaxCase &c = GetParam();
    sql(QStringLiteral("INSERT INTO taxes (id, name, percentage, is_active) VALUES (4, 'VAT', 10, ?)"),
        { qint64(c.taxActive ? 1 : 0) });
    stocked(1, 100);
    stocked(2, 100);
    sql(QStringLiteral("UPDATE products SET tax_id = 4 WHERE id = 1"));
    const QString wire = invoice_type::value(c.type);
    row(1, 2, 50, 0, {}, wire);
    row(2, 1, 30, 0, {}, wire);
    follow(c.type);
    EXPECT_DOUBLE_EQ(cubit->state().loaded.totalAmount, 130);
    EXPECT_EQ(cubit->state().loaded.itemCount, 2);
    EXPECT_DOUBLE_EQ(cubit->state().loaded.totalTax, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CartTaxTest,
    ::testing::Values(CartTaxCase { Type::Sale, true, 10 }, CartTaxCase { Type::Offer, true, 10 },
        CartTaxCase { Type::ReturnSale, true, 10 }, CartTaxCase { Type::Purchase, true, 0 },
        CartTaxCase { Type::ReturnPurchase, true, 0 }, CartTaxCase { Type::Sale, false, 0 }));

TEST(CartLoadedTax, TaxAfterDiscountSpreadsTheDiscount)
{
    struct Case {
        double total, tax, discount, expected;
    };
    for (const Case &c : { Case { 100, 10, 25, 7.5 }, Case { 100, 10, 0, 10 }, Case { 100, 10, 150, 0 },
             Case { 0, 10, 5, 10 }, Case { 100, 0, 5, 0 }, Case { 100, 10, -5, 10 } }) {
        CartLoaded loaded;
        loaded.totalAmount = c.total;
        loaded.totalTax = c.tax;
        EXPECT_DOUBLE_EQ(loaded.taxAfterDiscount(c.discount), c.expected)
            << c.total << " " << c.tax << " " << c.discount;
    }
}

TEST_F(CartCubitTest, AQuantityGuardCountsBaseUnitsOfEveryOpenLine)
{
    addBoxedProduct(1, 0);
    sql(QStringLiteral("INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (1, 1, 33)"));
    row(1, 10, 1);
    const qint64 boxes = row(1, 1, 12, Box, 12);
    follow();

    await(cubit->updateItemQuantity(boxes, 2));
    EXPECT_EQ(lastError(), stockMessage("34", "33"));
    EXPECT_EQ(cubit->state().kind, CartKind::Loaded);
    EXPECT_DOUBLE_EQ(openLines()[1].quantity, 1);

    seen.clear();
    row(1, 1, 1, 0, {}, QStringLiteral("purchase"));
    await(cubit->updateItemQuantity(boxes, 1.5));
    EXPECT_FALSE(lastError());
    const auto updated = std::find_if(
        seen.begin(), seen.end(), [](const CartState &s) { return s.kind == CartKind::ItemUpdated; });
    ASSERT_NE(updated, seen.end());
    EXPECT_DOUBLE_EQ(updated->item->quantity, 1.5);
    EXPECT_DOUBLE_EQ(openLines()[1].totalPrice, 18);

    await(cubit->updateItemQuantity(boxes, 0));
    EXPECT_EQ(openLines().size(), 1U);
}

struct CartAllowanceCase {
    const char *name;
    bool loadedForEdit;
    bool isEdit;
    double newQuantity;
    bool passes;
};

class CartEditAllowanceTest : public CartCubitTest,
                              public ::testing::WithParamInterface<CartAllowanceCase> { };

// A saved sale of 4 being edited, 3 still in stock: its own 4 come back to the shelf.
TEST_P(CartEditAllowanceTest, AnEditMayUseWhatTheInvoiceTook)
{
    const CartAllowanceCase &c = GetParam();
    stocked(1, 3);
    if (c.loadedForEdit) {
        InvoiceDetailsModel invoice;
        invoice.id = QStringLiteral("inv-1");
        InvoiceItemDetailsModel item;
        item.productId = 1;
        item.productName = QStringLiteral("Item 1");
        item.quantity = 4;
        item.unitPrice = 10;
        item.totalPrice = 40;
        item.warehouseId = 1;
        invoice.items = { item, item };
        ASSERT_EQ(await(cubit->loadCartFromInvoice(invoice, Type::Sale, true)).kind, CartKind::Loaded);
        sql(QStringLiteral("DELETE FROM cart WHERE id <> (SELECT MIN(id) FROM cart)"));
    } else {
        row(1, 2, 10);
    }
    follow();
    const qint64 id = openLines()[0].id;
    const double before = openLines()[0].quantity;
    await(cubit->updateItemQuantity(id, c.newQuantity, c.isEdit));
    EXPECT_EQ(!lastError(), c.passes) << c.name;
    EXPECT_DOUBLE_EQ(openLines()[0].quantity, c.passes ? c.newQuantity : before) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CartEditAllowanceTest,
    ::testing::Values(CartAllowanceCase { "remembered 8 of the invoice", true, true, 11, true },
        CartAllowanceCase { "above stock and the invoice", true, true, 11.5, false },
        CartAllowanceCase { "no edit, no allowance", true, false, 4, false },
        CartAllowanceCase { "another instance: the line's own quantity", false, true, 5, true },
        CartAllowanceCase { "another instance, above", false, true, 5.5, false }));

TEST_F(CartCubitTest, AUnitChangeNeedsStockOnlyWhenItGrows)
{
    addBoxedProduct(1, 0);
    sql(QStringLiteral("INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (1, 1, 5)"));
    const qint64 id = row(1, 1, 1);
    follow();
    const CartItemModel line = cubit->state().loaded.items.front();

    EXPECT_EQ(await(cubit->changeItemUnitAndPrice(line, false, std::nullopt, Box, 12, 12)),
        stockMessage("12", "5"));
    EXPECT_EQ(openLines()[0].unitId, 0);

    sql(QStringLiteral("UPDATE cart SET unit_id = 5, conversion_factor = 12 WHERE id = ?"), { id });
    sql(QStringLiteral("UPDATE product_stocks SET quantity = 0"));
    EXPECT_EQ(await(cubit->changeItemUnitAndPrice(line, false, std::nullopt, 0, 1, 1.5)), std::nullopt);
    EXPECT_EQ(openLines()[0].unitId, 0);
    EXPECT_DOUBLE_EQ(openLines()[0].unitPrice, 1.5);

    EXPECT_EQ(await(cubit->changeItemUnitAndPrice(line, false, std::nullopt, 0, 1, -1)),
        l10n::text(QStringLiteral("price_cannot_be_negative")));
    EXPECT_EQ(await(cubit->changeItemUnitAndPrice(line, true, std::nullopt, 0, 1, 2)),
        l10n::text(QStringLiteral("selling_price_locked")));
    grant({ QStringLiteral("invoices.edit_price") });
    sql(QStringLiteral("UPDATE products SET purchase_price = 3 WHERE id = 1"));
    EXPECT_EQ(await(cubit->changeItemUnitAndPrice(line, true, std::nullopt, 0, 1, 2)),
        SellBelowCostGuard::message(QStringLiteral("Product 1")));
    EXPECT_DOUBLE_EQ(openLines()[0].unitPrice, 1.5);
}

TEST_F(CartCubitTest, APriceEditIsGuardedAndNegativePricesRefused)
{
    stocked(1, 10, 10, 6);
    const qint64 id = row(1, 2, 10);
    follow();
    await(cubit->updateItemPrice(id, -1));
    EXPECT_EQ(cubit->state().kind, CartKind::Error);
    await(cubit->updateItemPrice(id, 8));
    EXPECT_EQ(lastError(), l10n::text(QStringLiteral("selling_price_locked")));
    EXPECT_EQ(cubit->state().kind, CartKind::Loaded);
    grant({ QStringLiteral("invoices.edit_price") });
    await(cubit->updateItemPrice(id, 5));
    EXPECT_EQ(lastError(), SellBelowCostGuard::message(QStringLiteral("Item 1")));
    await(cubit->updateItemPrice(id, 8));
    EXPECT_DOUBLE_EQ(openLines()[0].totalPrice, 16);
}

InvoiceItemDetailsModel cartCubitInvoiceLine(qint64 product, double quantity, double unitPrice, double total)
{
    InvoiceItemDetailsModel item;
    item.productId = product;
    item.productName = QStringLiteral("Item %1").arg(product);
    item.quantity = quantity;
    item.unitPrice = unitPrice;
    item.totalPrice = total;
    item.warehouseId = 1;
    return item;
}

TEST_F(CartCubitTest, AReturnLoadsWhatWasChargedPerUnitAndDropsFreeAmounts)
{
    stocked(1, 10);
    InvoiceDetailsModel invoice;
    invoice.id = QStringLiteral("inv-1");
    InvoiceItemDetailsModel item = cartCubitInvoiceLine(1, 3, 10, 27);
    CartAddon addon;
    addon.addonId = QStringLiteral("a1");
    addon.name = QStringLiteral("Sauce");
    addon.unitPrice = 1;
    addon.quantity = 1;
    item.addons = { addon };
    item.addonsUnitTotal = 1;
    item.scaleBarcode = QStringLiteral("2000012003456");
    item.scannedWeight = 3;
    InvoiceItemDetailsModel custom = cartCubitInvoiceLine(0, 1, 5, 5);
    custom.isCustom = true;
    custom.productName = QString();
    invoice.items = { item, custom };

    ASSERT_EQ(await(cubit->loadCartFromInvoice(invoice, Type::ReturnSale, false)).kind, CartKind::Loaded);
    auto lines = openLines(QStringLiteral("return_sale"));
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_DOUBLE_EQ(lines[0].unitPrice, 8);
    EXPECT_DOUBLE_EQ(lines[0].totalPrice, 24);
    EXPECT_DOUBLE_EQ(lines[0].addonsUnitTotal.value_or(0), 1);
    EXPECT_FALSE(lines[0].scaleBarcode);

    // An edit keeps the free amount (named) and the scale label.
    ASSERT_EQ(await(cubit->loadCartFromInvoice(invoice, Type::Sale, true)).kind, CartKind::Loaded);
    lines = openLines();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_DOUBLE_EQ(lines[0].unitPrice, 10);
    EXPECT_EQ(lines[0].scaleBarcode, item.scaleBarcode);
    EXPECT_EQ(lines[1].itemName, l10n::text(QStringLiteral("custom_amount")));
    settle();
    EXPECT_EQ(cubit->state().kind, CartKind::Loaded);
    EXPECT_EQ(cubit->state().loaded.itemCount, 2);
}

TEST_F(CartCubitTest, LoadingForAnEditHoldsTheOpenCartFirst)
{
    stocked(1, 10);
    stocked(2, 10);
    row(2, 1, 10);
    HeldCartsCubit heldCarts(held, Type::Sale);
    InvoiceDetailsModel invoice;
    invoice.id = QStringLiteral("inv-1");
    invoice.items = { cartCubitInvoiceLine(1, 1, 10, 10) };

    ASSERT_EQ(await(cubit->loadCartFromInvoice(invoice, Type::Sale, true)).kind, CartKind::Loaded);
    settle();
    ASSERT_EQ(openLines().size(), 1U);
    EXPECT_EQ(openLines()[0].productId, 1);
    ASSERT_EQ(heldCarts.state().size(), 1U);
    EXPECT_EQ(heldCarts.state()[0].lineCount, 1);

    // Restoring swaps back, keeping the loaded invoice as a held cart.
    await(heldCarts.restore(heldCarts.state()[0].heldCartId));
    settle();
    ASSERT_EQ(openLines().size(), 1U);
    EXPECT_EQ(openLines()[0].productId, 2);
    EXPECT_EQ(heldCarts.state().size(), 1U);
    heldCarts.close();
}

TEST_F(CartCubitTest, AQuotationConvertsOnlyWithStockInTheLinesUnit)
{
    addBoxedProduct(1, 0);
    sql(QStringLiteral("INSERT INTO product_stocks (product_id, warehouse_id, quantity) VALUES (1, 1, 20)"));
    InvoiceDetailsModel quotation;
    quotation.id = QStringLiteral("q-1");
    quotation.type = Type::Offer;
    InvoiceItemDetailsModel item = cartCubitInvoiceLine(1, 2, 120, 240);
    item.productName = QStringLiteral("Product 1");
    item.unitId = Box;
    item.unitName = QStringLiteral("Box");
    item.conversionFactor = 12;
    quotation.items = { item };

    const CartState refused = await(cubit->loadCartFromInvoice(quotation, Type::Offer, false));
    EXPECT_EQ(refused.kind, CartKind::Error);
    EXPECT_EQ(refused.message,
        l10n::text(QStringLiteral("insufficient_stock_for_product"),
            { QStringLiteral("Product 1"), QStringLiteral("1.667"), QStringLiteral("2") }));
    EXPECT_TRUE(openLines(QStringLiteral("offer")).empty());

    set(QStringLiteral("allow_negative_sales"), true);
    EXPECT_EQ(await(cubit->loadCartFromInvoice(quotation, Type::Offer, false)).kind, CartKind::Loaded);
    ASSERT_EQ(openLines(QStringLiteral("offer")).size(), 1U);
    EXPECT_EQ(openLines(QStringLiteral("offer"))[0].conversionFactor, 12);
}

TEST_F(CartCubitTest, ClearingWithoutACartDoesNothingAndKeepsHeldCarts)
{
    stocked(1, 10);
    row(1, 1, 10);
    await(cubit->clearCart());
    EXPECT_EQ(openLines().size(), 1U);
    ASSERT_TRUE(await(held.holdCurrent(Type::Sale)));
    row(1, 2, 10);
    follow();
    await(cubit->clearCart());
    EXPECT_TRUE(openLines().empty());
    EXPECT_EQ(count(QStringLiteral("cart")), 1);
}

TEST_F(CartCubitTest, ABranchOrderLoaderFillsTheSaleCartAndNamesWhatItLeftOut)
{
    stocked(1, 10);
    const QStringList missing = await(cubit->loadFromBranchOrder([this]() -> QCoro::Task<QStringList> {
        row(1, 1, 10);
        co_return QStringList { QStringLiteral("#7") };
    }));
    EXPECT_EQ(missing, QStringList { QStringLiteral("#7") });
    settle();
    EXPECT_EQ(cubit->state().loaded.itemCount, 1);

    const QStringList none = await(cubit->loadFromBranchOrder([]() -> QCoro::Task<QStringList> {
        throw UserFacingException(QStringLiteral("no_permission_message"));
        co_return QStringList {};
    }));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(cubit->state().kind, CartKind::Error);
}

} // namespace
} // namespace korvo::test
