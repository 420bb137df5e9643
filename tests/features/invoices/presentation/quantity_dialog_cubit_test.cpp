#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "core/utils/callback_answer.h"
#include "features/invoices/cart_fakes.h"
#include "features/invoices/invoice_fixture.h"
#include "features/invoices/presentation/cubit/quantity_dialog_cubit.h"
#include "features/invoices/presentation/fake_picker_port.h"
#include "support/test_registry.h"

#include <gtest/gtest.h>

namespace korvo::test {
namespace {
namespace quantity_dialog_cubit_test {

// Products: 10 bought at 4 and sold at 9, default box of 6; 11 sold at 10 with no cost and no
// units; 12 bought at 5 and sold at 12, a box of 12 (not default) and a half pack (own price 3),
// and a price level; 13 with two variations; 14 with one variation and add-ons.
class QuantityDialogCubitTest : public InvoiceFixture {
protected:
    TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    RecordingPickerPort picker;
    int sounds = 0;
    std::vector<std::unique_ptr<QuantityDialogCubit>> cubits;

    QuantityDialogCubitTest()
    {
        registry.registry().registerSingleton(permissions);
        permissions->setPermissions({ QStringLiteral("invoices.edit_price") });
        sql(QStringLiteral(
            "INSERT INTO products (id, name, purchase_price, selling_price, base_unit_id) VALUES "
            "(10, 'Tea', 4, 9, 6), (11, 'Gift', 0, 10, NULL), (12, 'Rice', 5, 12, NULL), "
            "(13, 'Shirt', 8, 20, NULL), (14, 'Pizza', 2, 6, NULL)"));
        sql(QStringLiteral("INSERT INTO units (id, name) VALUES (7, 'Half')"));
        sql(QStringLiteral(
            "INSERT INTO product_units (product_id, unit_id, conversion_factor, unit_price, "
            "price_follows_base, "
            "is_default) VALUES (10, 5, 6, 0, 1, 1), (12, 5, 12, 0, 1, 0), (12, 7, 0.5, 3, 0, 0), "
            "(12, 99, 3, 0, 1, 0)"));
        sql(QStringLiteral("INSERT INTO price_levels (id, name) VALUES (3, 'Wholesale')"));
        sql(QStringLiteral(
            "INSERT INTO product_prices (product_id, price_level_id, price) VALUES (12, 3, 11), "
            "(12, 404, 1)"));
        sql(QStringLiteral("INSERT INTO product_variations (id, product_id, name, is_active, selling_price, "
                           "purchase_price, sort_order) VALUES (31, 13, 'Red', 1, 22, 9, 2), "
                           "(32, 13, 'Blue', 1, NULL, NULL, 1), (33, 13, 'Old', 0, 1, 1, 0), "
                           "(41, 14, 'Large', 1, NULL, NULL, 0)"));
        sql(QStringLiteral("INSERT INTO product_addon_groups (id, name, selection_rule, is_required) VALUES "
                           "('g', 'Crust', 'single', 1)"));
        sql(QStringLiteral("INSERT INTO product_addons (id, group_id, name, price, cost) VALUES "
                           "('thin', 'g', 'Thin', 1.5, 0.5), ('cheese', NULL, 'Cheese', 2, NULL), "
                           "('olives', NULL, 'Olives', 1, NULL)"));
        sql(QStringLiteral("INSERT INTO product_addon_links (product_id, addon_id, is_default) VALUES "
                           "(14, 'thin', 0), (14, 'cheese', 1), (14, 'olives', 1)"));
        await(registry.store().setBool(QStringLiteral("product_addons_enabled"), true));
    }

    QuantityDialogCubit &open(qint64 productId, const char *type, QuantityDialogArgs extra = {})
    {
        QuantityDialogArgs a = std::move(extra);
        a.product = productRow(productId);
        a.invoiceType = QString::fromLatin1(type);
        a.warehouseId = 1;
        QuantityDialogCubit::Inputs in;
        in.database = database.get();
        in.picker = &picker;
        in.registry = &registry.registry();
        in.playAddSound = [this] { ++sounds; };
        cubits.push_back(std::make_unique<QuantityDialogCubit>(std::move(a), std::move(in)));
        await(cubits.back()->load());
        return *cubits.back();
    }
};

struct OpenCase {
    const char *name;
    qint64 product;
    const char *type;
    std::optional<qint64> preSelectedUnit;
    bool fromScan;
    std::optional<qint64> chosenUnit;
    double factor;
    const char *purchaseText;
    const char *sellingText;
};

TEST_F(QuantityDialogCubitTest, OpensOnTheRightUnitAndPrices)
{
    const std::vector<OpenCase> cases {
        { "purchase in the default box of 6", 10, "purchase", {}, false, 5, 6, "24.0", "54.0" },
        { "sale in the default box", 10, "sale", {}, false, 5, 6, "24.0", "54.0" },
        { "a scan of the main code keeps the base unit", 10, "sale", {}, true, {}, 1, "4.0", "9.0" },
        { "a sale without cost shows 70 % of the price", 11, "sale", {}, false, {}, 1, "7.0", "10.0" },
        { "a scanned unit the product lacks picks the first", 12, "sale", 42, true, 5, 12, "60.0", "144.0" },
        { "no units: a stand-alone unit of factor 1", 11, "sale", 42, true, 0, 1, "7.0", "10.0" },
        { "a unit of its own price", 12, "sale", 7, true, 7, 0.5, "2.5", "3.0" },
    };
    for (const OpenCase &c : cases) {
        QuantityDialogArgs extra;
        extra.preSelectedUnitId = c.preSelectedUnit;
        extra.fromScan = c.fromScan;
        const QuantityDialogState &s = open(c.product, c.type, extra).state();
        EXPECT_FALSE(s.isLoading) << c.name;
        ASSERT_EQ(s.selectedUnit.has_value(), c.chosenUnit.has_value()) << c.name;
        if (c.chosenUnit) {
            EXPECT_EQ(s.selectedUnit->unitId, *c.chosenUnit) << c.name;
        }
        EXPECT_DOUBLE_EQ(quantity_form::factorOf(s), c.factor) << c.name;
        EXPECT_EQ(s.purchasePriceText, QString::fromLatin1(c.purchaseText)) << c.name;
        EXPECT_EQ(s.sellingPriceText, QString::fromLatin1(c.sellingText)) << c.name;
    }
}

TEST_F(QuantityDialogCubitTest, LoadsWhatTheProductOffers)
{
    const QuantityDialogState &rice = open(12, "sale").state();
    // The unit row of a missing unit and the price of a missing level are dropped.
    EXPECT_EQ(rice.units.size(), 2U);
    ASSERT_EQ(rice.priceLevels.size(), 1U);
    EXPECT_EQ(rice.priceLevels.front().name, QStringLiteral("Wholesale"));
    EXPECT_FALSE(rice.selectedPriceLevel);
    EXPECT_EQ(open(10, "sale").state().baseUnitName, QStringLiteral("Piece"));

    // Active variations by sort order; two of them: none chosen, and adding waits for one.
    QuantityDialogCubit &shirt = open(13, "sale");
    ASSERT_EQ(shirt.state().variations.size(), 2U);
    EXPECT_EQ(shirt.state().variations.front().id, 32);
    EXPECT_FALSE(shirt.state().selectedVariation);
    EXPECT_EQ(quantity_form::priceError(shirt.args(), shirt.state(), shirt.money()),
        QStringLiteral("select_variation"));
    EXPECT_EQ(await(shirt.addToCart()), QuantityDialogCubit::AddOutcome::stayOpen);
    EXPECT_TRUE(picker.added.empty());

    // One variation is chosen at once; the default add-ons start picked, on a sale only.
    const QuantityDialogState &pizza = open(14, "sale").state();
    EXPECT_EQ(pizza.selectedVariation->id, 41);
    EXPECT_EQ(pizza.addons.size(), 3U);
    EXPECT_EQ(pizza.addonPicks, (addon_picks::Picks { { "cheese", 1 }, { "olives", 1 } }));
    EXPECT_DOUBLE_EQ(quantity_form::addonsUnitTotal(pizza), 3);
    EXPECT_TRUE(open(14, "purchase").state().addons.empty());
}

struct QuantityCase {
    const char *name;
    const char *type;
    const char *quantity;
    double factor; // 0: base unit
    double stock;
    double inCart;
    bool negativeAllowed;
    std::optional<const char *> error;
};

TEST(QuantityDialogRules, QuantityErrorsCountBaseUnits)
{
    const std::vector<QuantityCase> cases {
        { "zero", "sale", "0", 0, 10, 0, false, "product_quantity_must_be_greater_than_zero" },
        { "empty", "sale", "", 0, 10, 0, false, "product_quantity_must_be_greater_than_zero" },
        { "not a number", "sale", "NaN", 0, 10, 0, false, "product_quantity_must_be_greater_than_zero" },
        { "purchase, empty", "purchase", "", 0, 0, 0, false, std::nullopt },
        { "offer, zero", "offer", "0", 0, 0, 0, false, std::nullopt },
        { "cart 8 + 3 over 10", "sale", "3", 0, 10, 8, false, "quantity_exceeds_available 10" },
        { "the same, negative stock allowed", "sale", "3", 0, 10, 8, true, std::nullopt },
        { "exactly the stock", "sale", "10", 0, 10, 0, false, std::nullopt },
        { "a comma reads as the decimal mark", "sale", "2,5", 0, 2.5, 0, false, std::nullopt },
        { "one box of 12 over 10", "sale", "1", 12, 10, 0, false,
            "quantity_exceeds_available 10 - selected_unit_needs 12 pieces_per_unit" },
        { "2 boxes of 12 with 10 in the cart, 33 in stock", "sale", "2", 12, 33, 10, false,
            "quantity_exceeds_available 33 - selected_unit_needs 12 pieces_per_unit" },
        { "purchase returns are checked too", "return_purchase", "6", 0, 5, 0, false,
            "quantity_exceeds_available 5" },
    };
    for (const QuantityCase &c : cases) {
        QuantityDialogArgs a;
        a.invoiceType = QString::fromLatin1(c.type);
        QuantityDialogState s;
        s.quantityText = QString::fromLatin1(c.quantity);
        if (c.factor > 0) {
            s.selectedUnit = QtyUnitChoice { 5, QStringLiteral("Box"), 0, c.factor, {}, false };
        }
        s.availableStock = c.stock;
        s.cartQuantity = c.inCart;
        s.negativeStockAllowed = c.negativeAllowed;
        const std::optional<QString> error = quantity_form::quantityError(a, s);
        EXPECT_EQ(error.has_value(), c.error.has_value()) << c.name;
        if (error && c.error) {
            EXPECT_EQ(*error, QString::fromLatin1(*c.error)) << c.name;
        }
    }
}

struct BelowCostCase {
    const char *name;
    const char *type;
    const char *price;
    bool enforced;
    bool blocked;
};

TEST(QuantityDialogRules, SellingBelowCostIsBlockedWithoutTheRight)
{
    // Cost 5 in a unit of 2: the floor is 10 less 0.0001.
    const std::vector<BelowCostCase> cases {
        { "9.9 on a sale", "sale", "9.9", true, true },
        { "9.99995 is within the tolerance", "sale", "9.99995", true, false },
        { "an offer too", "offer", "9.9", true, true },
        { "with the right", "sale", "9.9", false, false },
        { "a sale return never", "return_sale", "1", true, false },
        { "a text that is no number is no error", "sale", "9,9", true, false },
    };
    for (const BelowCostCase &c : cases) {
        QuantityDialogArgs a;
        a.invoiceType = QString::fromLatin1(c.type);
        a.product.purchasePrice = 5;
        QuantityDialogState s;
        s.isLoading = false;
        s.availableStock = 100;
        s.selectedUnit = QtyUnitChoice { 5, QStringLiteral("Pair"), 0, 2, {}, false };
        s.sellingPriceText = QString::fromLatin1(c.price);
        s.belowCostEnforced = c.enforced;
        const std::optional<QString> error = quantity_form::priceError(a, s, QtyMoney {});
        EXPECT_EQ(error.has_value(), c.blocked) << c.name;
        EXPECT_EQ(quantity_form::canAddToCart(a, s, QtyMoney {}), !c.blocked) << c.name;
        if (error) {
            EXPECT_EQ(*error, QStringLiteral("cannot_sell_below_purchase_price")) << c.name;
        }
    }
}

TEST(QuantityDialogRules, APurchaseCarriesANewSellingPriceOnlyWhenItChanges)
{
    db::Product product;
    product.sellingPrice = 10;
    const PurchaseSellingField field
        = PurchaseSellingField::of(QStringLiteral("purchase"), product, false, false, true);
    EXPECT_EQ(field.hint, QStringLiteral("purchase_selling_price.updates_on_save"));
    EXPECT_EQ(field.valueOf(QStringLiteral("10.00005")), std::optional<std::optional<double>>(std::in_place));
    EXPECT_EQ(field.valueOf(QStringLiteral(" 12 ")), std::optional<std::optional<double>>(12.0));
    EXPECT_FALSE(field.valueOf(QStringLiteral("-1")));
    EXPECT_FALSE(field.valueOf(QStringLiteral("abc")));
    EXPECT_FALSE(field.valueOf(QStringLiteral("inf")));
    const PurchaseSellingField locked
        = PurchaseSellingField::of(QStringLiteral("purchase"), product, true, true, true);
    EXPECT_FALSE(locked.editable);
    EXPECT_EQ(locked.hint, QStringLiteral("purchase_selling_price.variation_locked"));
    EXPECT_FALSE(locked.valueOf(QStringLiteral("12")));
    EXPECT_EQ(PurchaseSellingField::of(QStringLiteral("purchase"), product, false, false, false).hint,
        QStringLiteral("purchase_selling_price.no_permission"));
    EXPECT_FALSE(
        PurchaseSellingField::of(QStringLiteral("return_purchase"), product, false, false, true).hint);
}

struct CapCase {
    double stock;
    double inCart;
    const char *quantity;
    const char *capped;
};

TEST_F(QuantityDialogCubitTest, ChoosingAUnitCapsTheQuantityRoundingDown)
{
    const std::vector<CapCase> cases {
        { 30, 0, "3", "2.5" },
        { 5, 0, "3", "0.416" },
        { 0, 0, "3", "0" },
        { 33, 10, "2", "1.916" },
        { 100, 0, "3", "3" },
    };
    for (const CapCase &c : cases) {
        picker.stock[{ 12, 0 }] = c.stock;
        picker.inCart[{ 12, 0 }] = c.inCart;
        QuantityDialogCubit &cubit = open(12, "sale");
        cubit.setQuantityText(QString::fromLatin1(c.quantity));
        cubit.selectUnit(cubit.state().units.front());
        EXPECT_EQ(cubit.state().quantityText, QString::fromLatin1(c.capped)) << c.stock;
        if (c.stock > 0) {
            // The capped quantity passes its own check.
            EXPECT_FALSE(quantity_form::quantityError(cubit.args(), cubit.state())) << c.stock;
        }
        // Back to the base unit: the quantity stays.
        cubit.selectUnit(std::nullopt);
        EXPECT_EQ(cubit.state().quantityText, QString::fromLatin1(c.capped)) << c.stock;
    }
}

TEST_F(QuantityDialogCubitTest, StepsFollowTheUnitsSize)
{
    picker.stock[{ 12, 0 }] = 100;
    QuantityDialogCubit &cubit = open(12, "sale");
    cubit.decrement();
    EXPECT_EQ(cubit.state().quantityText, QStringLiteral("1"));
    cubit.increment();
    EXPECT_EQ(cubit.state().quantityText, QStringLiteral("2"));
    cubit.selectUnit(cubit.state().units.back()); // half pack
    EXPECT_DOUBLE_EQ(quantity_form::step(cubit.state()), 0.25);
    cubit.decrement();
    EXPECT_EQ(cubit.state().quantityText, QStringLiteral("1.75"));
    cubit.setQuantityText(QStringLiteral("0.25"));
    cubit.decrement();
    EXPECT_EQ(cubit.state().quantityText, QStringLiteral("0.25"));
    cubit.setQuantityText(QStringLiteral("x"));
    cubit.increment();
    EXPECT_EQ(cubit.state().quantityText, QStringLiteral("1.25"));
}

TEST_F(QuantityDialogCubitTest, APriceLevelFixesThePriceItCharges)
{
    picker.stock[{ 12, 0 }] = 100;
    QuantityDialogCubit &cubit = open(12, "sale");
    cubit.selectUnit(cubit.state().units.front()); // box of 12
    cubit.selectPriceLevel(3);
    EXPECT_EQ(cubit.state().sellingPriceText, QStringLiteral("132.0"));
    EXPECT_FALSE(quantity_form::sellingPriceEditable(cubit.args(), cubit.state()));
    cubit.setSellingPriceText(QStringLiteral("1"));
    EXPECT_EQ(cubit.state().sellingPriceText, QStringLiteral("132.0"));
    EXPECT_EQ(await(cubit.addToCart()), QuantityDialogCubit::AddOutcome::close);
    ASSERT_EQ(picker.added.size(), 1U);
    EXPECT_EQ(picker.added[0].priceLevelId, 3);
    EXPECT_DOUBLE_EQ(picker.added[0].unitPrice, 132);
    EXPECT_EQ(picker.added[0].unitId, Box);
    EXPECT_DOUBLE_EQ(picker.added[0].factor, 12);
    EXPECT_EQ(sounds, 1);
    // The default entry gives the typed price back to the cashier.
    cubit.selectPriceLevel(std::nullopt);
    EXPECT_TRUE(quantity_form::sellingPriceEditable(cubit.args(), cubit.state()));
    EXPECT_EQ(cubit.state().sellingPriceText, QStringLiteral("144.0"));
}

TEST_F(QuantityDialogCubitTest, TheEditSwitchDiscardsTypedPrices)
{
    picker.stock[{ 11, 0 }] = 100;
    QuantityDialogCubit &cubit = open(11, "sale");
    cubit.setSellingPriceText(QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(cubit.state().price, 12.5);
    cubit.setSellingPriceText(QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(cubit.state().price, 12.5); // unreadable: the price stays
    cubit.setEditPrices(false);
    EXPECT_EQ(cubit.state().sellingPriceText, QStringLiteral("10.0"));
    EXPECT_DOUBLE_EQ(cubit.state().price, 10);
}

TEST_F(QuantityDialogCubitTest, AddsTheLineWithItsAddOnsAndNote)
{
    picker.stock[{ 14, 41 }] = 5;
    QuantityDialogCubit &cubit = open(14, "sale");
    // The crust group is required.
    EXPECT_EQ(quantity_form::missingAddonGroup(cubit.state())->name, QStringLiteral("Crust"));
    EXPECT_EQ(await(cubit.addToCart()), QuantityDialogCubit::AddOutcome::stayOpen);
    cubit.setAddonPicks(
        addon_picks::tap(cubit.state().addons, cubit.state().addonPicks, QStringLiteral("thin")));
    cubit.setQuantityText(QStringLiteral("2"));
    cubit.setNoteText(QStringLiteral("  well done "));
    EXPECT_EQ(await(cubit.addToCart()), QuantityDialogCubit::AddOutcome::close);
    ASSERT_EQ(picker.added.size(), 1U);
    const ScanCartTarget::AddRequest &r = picker.added[0];
    EXPECT_EQ(r.invoiceType, QStringLiteral("sale"));
    EXPECT_EQ(r.variation->id, 41);
    EXPECT_DOUBLE_EQ(r.quantity, 2);
    EXPECT_DOUBLE_EQ(r.unitPrice, 6);
    EXPECT_DOUBLE_EQ(r.cost, 2);
    EXPECT_EQ(r.warehouseId, 1);
    EXPECT_TRUE(r.priceInCartCurrency);
    EXPECT_FALSE(r.newSellingPrice);
    EXPECT_FALSE(r.expiryDate);
    EXPECT_EQ(r.note, QStringLiteral("well done"));
    ASSERT_EQ(r.addons.size(), 3U);
    EXPECT_EQ(r.addons[0].addonId, QStringLiteral("thin"));
    EXPECT_EQ(r.addons[0].groupName, QStringLiteral("Crust"));
    EXPECT_EQ(sounds, 1);
}

TEST_F(QuantityDialogCubitTest, ARefusedLineClosesWithoutASound)
{
    picker.stock[{ 11, 0 }] = 5;
    picker.accepts = false;
    QuantityDialogCubit &cubit = open(11, "sale");
    EXPECT_EQ(await(cubit.addToCart()), QuantityDialogCubit::AddOutcome::close);
    EXPECT_EQ(picker.added.size(), 1U);
    EXPECT_EQ(sounds, 0);
    // An offer of quantity 0 is allowed to press and sends nothing.
    QuantityDialogCubit &offer = open(11, "offer");
    offer.setQuantityText(QStringLiteral("0"));
    EXPECT_TRUE(quantity_form::canAddToCart(offer.args(), offer.state(), offer.money()));
    EXPECT_EQ(await(offer.addToCart()), QuantityDialogCubit::AddOutcome::stayOpen);
    EXPECT_EQ(picker.added.size(), 1U);
}

// The picker answers later: a second press while the first add runs sends nothing.
class HeldPicker : public RecordingPickerPort {
public:
    std::shared_ptr<CallbackAnswer> gate = std::make_shared<CallbackAnswer>();
    QCoro::Task<bool> addToCart(AddRequest request) override
    {
        added.push_back(std::move(request));
        co_return co_await AwaitCallbackAnswer { gate };
    }
};

TEST_F(QuantityDialogCubitTest, ASecondPressWhileAddingSendsNothing)
{
    HeldPicker held;
    held.stock[{ 11, 0 }] = 5;
    QuantityDialogArgs a;
    a.product = productRow(11);
    a.invoiceType = QStringLiteral("sale");
    a.warehouseId = 1;
    QuantityDialogCubit::Inputs in;
    in.database = database.get();
    in.picker = &held;
    in.registry = &registry.registry();
    QuantityDialogCubit cubit(a, in);
    await(cubit.load());
    QCoro::Task<QuantityDialogCubit::AddOutcome> first = cubit.addToCart();
    QCoro::Task<QuantityDialogCubit::AddOutcome> second = cubit.addToCart();
    ASSERT_TRUE(second.isReady());
    ASSERT_EQ(held.added.size(), 1U);
    EXPECT_EQ(await(std::move(second)), QuantityDialogCubit::AddOutcome::stayOpen);
    held.gate->give(true);
    EXPECT_EQ(await(std::move(first)), QuantityDialogCubit::AddOutcome::close);
    EXPECT_EQ(held.added.size(), 1U);
}

TEST_F(QuantityDialogCubitTest, APurchaseSendsItsCostPerBaseUnitAndItsExpiry)
{
    sql(QStringLiteral(
        "INSERT INTO cart (product_id, quantity, unit_id, unit_price, total_price, invoice_type, "
        "selling_price) VALUES (11, 1, 0, 1, 1, 'purchase', 14)"));
    permissions->setPermissions({ QStringLiteral("products.manage_prices"), QStringLiteral("products.update"),
        QStringLiteral("products.edit"), QStringLiteral("products") });
    // Bought by the box of 6: 30 a box is 5 a piece.
    QuantityDialogCubit &tea = open(10, "purchase");
    tea.setPurchasePriceText(QStringLiteral("30"));
    tea.setExpiryDate(QDate(2027, 3, 1));
    tea.setQuantityText(QString());
    EXPECT_EQ(await(tea.addToCart()), QuantityDialogCubit::AddOutcome::close);
    ASSERT_EQ(picker.added.size(), 1U);
    EXPECT_DOUBLE_EQ(picker.added[0].quantity, 1);
    EXPECT_DOUBLE_EQ(picker.added[0].unitPrice, 30);
    EXPECT_DOUBLE_EQ(picker.added[0].cost, 5);
    EXPECT_EQ(picker.added[0].expiryDate, QDate(2027, 3, 1));
    // A unit is chosen: the product's selling price is not this line's to change.
    EXPECT_FALSE(picker.added[0].newSellingPrice);

    // The open purchase line's selling price fills the input when it may be edited.
    QuantityDialogCubit &gift = open(11, "purchase");
    if (gift.state().purchaseSellingAllowed) {
        EXPECT_EQ(gift.state().sellingPriceText, QStringLiteral("14.0"));
    }
}

TEST_F(QuantityDialogCubitTest, PricesAreShownInTheCartCurrencyAndARememberedOneIsNotConvertedAgain)
{
    auto fx = std::make_shared<FakeCartFx>();
    fx->cartRates[QStringLiteral("sale")] = 2;
    registry.registry().registerSingleton<CartFx>(fx);
    await(registry.store().setBool(QStringLiteral("sell_at_customer_last_price"), true));
    sql(QStringLiteral(
        "INSERT INTO customer_product_prices (customer_id, product_id, variation_id, unit_id, "
        "unit_price, exchange_rate, sold_at) VALUES (20, 12, 0, 5, 70, 2, '2026-01-01 10:00:00')"));
    picker.stock[{ 12, 0 }] = 100;
    QuantityDialogArgs withCustomer;
    withCustomer.customerId = Customer;
    QuantityDialogCubit &cubit = open(12, "sale", withCustomer);
    // 12 in the base currency is 6 in the cart's.
    EXPECT_EQ(cubit.state().sellingPriceText, QStringLiteral("6.0"));
    cubit.selectUnit(cubit.state().units.front());
    EXPECT_EQ(quantity_form::customerLastPrice(cubit.state()), 70);
    EXPECT_EQ(cubit.state().sellingPriceText, QStringLiteral("70.0"));
    EXPECT_EQ(await(cubit.addToCart()), QuantityDialogCubit::AddOutcome::close);
    ASSERT_EQ(picker.added.size(), 1U);
    EXPECT_DOUBLE_EQ(picker.added[0].unitPrice, 70);
    EXPECT_TRUE(picker.added[0].priceInCartCurrency);
}

TEST_F(QuantityDialogCubitTest, OnlyTheLatestVariationTapSetsTheStock)
{
    picker.stock[{ 13, 31 }] = 4;
    picker.stock[{ 13, 32 }] = 9;
    QuantityDialogCubit &cubit = open(13, "sale");
    await(cubit.selectVariation(cubit.state().variations.back())); // Red
    EXPECT_DOUBLE_EQ(cubit.state().availableStock, 4);
    EXPECT_EQ(cubit.state().sellingPriceText, QStringLiteral("22.0"));
    EXPECT_DOUBLE_EQ(quantity_form::baseCost(cubit.args(), cubit.state()), 9);
    auto first = cubit.selectVariation(cubit.state().variations.front()); // Blue
    await(std::move(first));
    EXPECT_DOUBLE_EQ(cubit.state().availableStock, 9);
    EXPECT_EQ(cubit.state().sellingPriceText, QStringLiteral("20.0"));
}

} // namespace quantity_dialog_cubit_test
} // namespace
} // namespace korvo::test
