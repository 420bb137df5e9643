#include "core/localisation/translator.h"
#include "core/permissions/permission_service.h"
#include "core/permissions/user_access_scope.h"
#include "core/settings/preference_store.h"
#include "features/invoices/data/services/barcode_scan_handler.h"
#include "features/invoices/invoice_fixture.h"
#include "support/test_registry.h"

namespace korvo::test {
namespace {

// The product selection state holder as the handler sees it: records what it is asked to add.
class RecordingCart : public ScanCartTarget {
public:
    std::optional<qint64> warehouse;
    std::optional<double> lastPrice;
    bool accepts = true;
    std::vector<AddRequest> added;

    std::optional<qint64> invoiceWarehouseId() const override { return warehouse; }
    QCoro::Task<std::optional<double>> customerLastPriceFor(QString, qint64, qint64, qint64) override
    {
        co_return lastPrice;
    }
    QCoro::Task<bool> addToCart(AddRequest request) override
    {
        added.push_back(std::move(request));
        co_return accepts;
    }
};

class CardReader : public CustomerBarcodeService {
public:
    std::optional<db::Customer> customer;
    bool fails = false;
    QCoro::Task<std::optional<db::Customer>> findByScan(QStringList) override
    {
        if (fails) {
            throw std::runtime_error("offline");
        }
        co_return customer;
    }
};

class BarcodeScanHandlerTest : public InvoiceFixture {
protected:
    TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    std::shared_ptr<CardReader> cards = std::make_shared<CardReader>();
    RecordingCart cart;
    BarcodeScanHandler handler { inputs() };

    BarcodeScanHandlerTest()
    {
        registry.registry().registerSingleton(permissions);
        // Product 1: sold at 10, bought at 6, box of 12 following the base price; product 2 with
        // a price level; product 3 with an inactive variation and an active one.
        sql(QStringLiteral(
            "INSERT INTO products (id, name, barcode, selling_price, purchase_price, warehouse_id) "
            "VALUES (1, 'Tea', '111', 10, 6, NULL), (2, 'Rice', '222', 5, 3, 2), "
            "(3, 'Shirt', '333', 20, 8, NULL)"));
        sql(QStringLiteral(
            "INSERT INTO product_units (product_id, unit_id, conversion_factor, barcode, unit_price, "
            "price_follows_base) VALUES (1, 5, 12, '1110', 99, 1)"));
        sql(QStringLiteral("INSERT INTO price_levels (id, name) VALUES (3, 'Wholesale')"));
        sql(QStringLiteral(
            "INSERT INTO product_prices (product_id, price_level_id, price) VALUES (2, 3, 4)"));
        sql(QStringLiteral(
            "INSERT INTO product_variations (id, product_id, name, barcode, is_active, selling_price) "
            "VALUES (30, 3, 'Old', '3330', 0, 25), (31, 3, 'New', '3331', 1, 22)"));
    }

    BarcodeScanHandler::Inputs inputs()
    {
        BarcodeScanHandler::Inputs in;
        in.database = database.get();
        in.resolver = std::make_shared<BarcodeResolver>(*database);
        in.store = &registry.store();
        in.registry = &registry.registry();
        in.customers = [this] { return cards; };
        return in;
    }

    ScanOutcome scan(const ScannedCode &code, const QString &type = QStringLiteral("sale"))
    {
        return await(handler.handle(code, cart, type));
    }
    static ScannedCode code(const char *text) { return ScannedCode::manual(QString::fromLatin1(text)); }
    static ScannedCode label(const char *item, std::optional<double> weight, std::optional<double> price)
    {
        ScannedCode c = code(item);
        ScalePayload payload;
        payload.itemCode = QString::fromLatin1(item);
        payload.maskedCode = payload.itemCode;
        payload.raw = QStringLiteral("2") + payload.itemCode + QStringLiteral("012345");
        payload.weight = weight;
        payload.price = price;
        c.scale = payload;
        return c;
    }
};

TEST_F(BarcodeScanHandlerTest, AnUnknownCodeIsACustomerCardOnlyOnCustomerDocuments)
{
    db::Customer salma;
    salma.id = Customer;
    salma.name = QStringLiteral("Salma");
    cards->customer = salma;
    const ScanOutcome onSale = scan(code("CARD-1"));
    ASSERT_TRUE(std::holds_alternative<ScanCustomer>(onSale));
    EXPECT_EQ(std::get<ScanCustomer>(onSale).customer.id, Customer);
    EXPECT_TRUE(std::holds_alternative<ScanNotFound>(scan(code("CARD-1"), QStringLiteral("purchase"))));
    cards->fails = true;
    EXPECT_TRUE(std::holds_alternative<ScanNotFound>(scan(code("CARD-1"))));
    EXPECT_TRUE(cart.added.empty());
}

TEST_F(BarcodeScanHandlerTest, PlainCodesAddOneLineOrAskForTheDialog)
{
    cart.warehouse = 1;
    // A unit that follows the base price sells at the product's price × its factor.
    ScanOutcome outcome = scan(code("1110"));
    ASSERT_TRUE(std::holds_alternative<ScanAdded>(outcome));
    EXPECT_EQ(std::get<ScanAdded>(outcome).name, QStringLiteral("Tea"));
    ASSERT_EQ(cart.added.size(), 1U);
    EXPECT_DOUBLE_EQ(cart.added[0].unitPrice, 120);
    EXPECT_DOUBLE_EQ(cart.added[0].factor, 12);
    EXPECT_DOUBLE_EQ(cart.added[0].cost, 6);
    EXPECT_EQ(cart.added[0].unitId, Box);
    EXPECT_FALSE(cart.added[0].priceInCartCurrency);

    // Price levels, add-ons (when switched on) and variations need the dialog.
    outcome = scan(code("222"));
    ASSERT_TRUE(std::holds_alternative<ScanNeedsDialog>(outcome));
    EXPECT_EQ(std::get<ScanNeedsDialog>(outcome).product.id, 2);
    outcome = scan(code("333"));
    ASSERT_TRUE(std::holds_alternative<ScanNeedsDialog>(outcome));
    EXPECT_FALSE(std::get<ScanNeedsDialog>(outcome).preSelectedVariation);
    sql(QStringLiteral("INSERT INTO product_addon_links (product_id, addon_id) VALUES (1, 'a')"));
    EXPECT_TRUE(scanAddedLine(scan(code("111"))));
    await(registry.store().setBool(QStringLiteral("product_addons_enabled"), true));
    EXPECT_TRUE(std::holds_alternative<ScanNeedsDialog>(scan(code("111"))));

    // An inactive variation is not sold; an active one is, at its own price.
    EXPECT_TRUE(std::holds_alternative<ScanNotFound>(scan(code("3330"))));
    outcome = scan(code("3331"));
    ASSERT_TRUE(std::holds_alternative<ScanAdded>(outcome));
    EXPECT_EQ(std::get<ScanAdded>(outcome).name, QStringLiteral("Shirt — New"));
    EXPECT_DOUBLE_EQ(cart.added.back().unitPrice, 22);
    EXPECT_EQ(cart.added.size(), 3U);

    cart.accepts = false;
    EXPECT_EQ(scan(code("3331")), ScanOutcome(ScanRejected {}));
}

TEST_F(BarcodeScanHandlerTest, ARememberedPriceGoesToTheCartUnconverted)
{
    cart.warehouse = 1;
    cart.lastPrice = 9.5;
    ASSERT_TRUE(scanAddedLine(scan(code("111"))));
    EXPECT_DOUBLE_EQ(cart.added[0].unitPrice, 9.5);
    EXPECT_TRUE(cart.added[0].priceInCartCurrency);
}

struct LabelCase {
    const char *name;
    std::optional<double> weight;
    std::optional<double> price;
    bool mayUndercut;
    double quantity;
    double unitPrice;
    bool overridden;
};

TEST_F(BarcodeScanHandlerTest, ScaleLabelsAddWeighedLinesEvenForPriceLevelProducts)
{
    cart.warehouse = 1;
    const std::vector<LabelCase> cases {
        { "weight only", 1.25, std::nullopt, false, 1.25, 5, false },
        { "price only", std::nullopt, 7, false, 1, 7, false },
        { "weight and price", 0.5, 4, false, 0.5, 4, false },
        { "price below cost refused", 2, 2.5, false, 2, 5, true },
        { "price below cost allowed", 2, 2.5, true, 2, 2.5, false },
    };
    for (const LabelCase &c : cases) {
        permissions->setPermissions(
            c.mayUndercut ? QStringList { QStringLiteral("invoices.sell_below_cost") } : QStringList {});
        cart.added.clear();
        const ScanOutcome outcome = scan(label("222", c.weight, c.price));
        ASSERT_TRUE(std::holds_alternative<ScanAddedWeighed>(outcome)) << c.name;
        const auto &weighed = std::get<ScanAddedWeighed>(outcome);
        EXPECT_DOUBLE_EQ(weighed.quantity, c.quantity) << c.name;
        EXPECT_DOUBLE_EQ(weighed.price, c.unitPrice) << c.name;
        EXPECT_EQ(weighed.priceOverridden, c.overridden) << c.name;
        ASSERT_EQ(cart.added.size(), 1U) << c.name;
        EXPECT_EQ(cart.added[0].scannedWeight, c.weight) << c.name;
        EXPECT_EQ(cart.added[0].scaleBarcode, QStringLiteral("2222012345")) << c.name;
    }
    // A label of weight 0 and price 0 is a plain code: this product then needs the dialog.
    EXPECT_TRUE(std::holds_alternative<ScanNeedsDialog>(scan(label("222", 0.0, 0.0))));
}

TEST_F(BarcodeScanHandlerTest, AScannedLineNeverGoesToWarehouseZero)
{
    // The picker's warehouse, else the product's own.
    cart.warehouse = 1;
    scan(code("3331"));
    cart.warehouse = 0;
    scan(label("222", 1.0, std::nullopt));
    ASSERT_EQ(cart.added.size(), 2U);
    EXPECT_EQ(cart.added[0].warehouseId, 1);
    EXPECT_EQ(cart.added[1].warehouseId, 2);

    // Neither: the first warehouse the user may work with; here the scope allows none.
    cart.warehouse.reset();
    EXPECT_EQ(scan(code("3331")), ScanOutcome(ScanRejected { QStringLiteral("no_warehouse_in_scope") }));
    EXPECT_EQ(cart.added.size(), 2U);
    // A cashier who works only in the back store gets the back store, not the first warehouse.
    sql(QStringLiteral("INSERT INTO user_warehouses (user_id, warehouse_id) VALUES (2, 2)"));
    await(registry.store().write(QStringLiteral("loggedInUserId"), 2));
    await(registry.store().write(QStringLiteral("isAdmin"), false));
    auto scope = std::make_shared<UserAccessScope>(*database, registry.store(), *permissions);
    await(scope->refresh());
    registry.registry().registerSingleton(scope);
    ASSERT_TRUE(scanAddedLine(scan(code("3331"))));
    EXPECT_EQ(cart.added.back().warehouseId, 2);
}

TEST(StockCheck, NamesTheRequestedQuantityFirst)
{
    EXPECT_EQ(StockCheck::message(12, 15),
        l10n::text(QStringLiteral("requested_quantity_exceeds_available_stock"),
            { QStringLiteral("15"), QStringLiteral("12") }));
    EXPECT_EQ(StockCheck::message(1.5, 2.12345),
        l10n::text(QStringLiteral("requested_quantity_exceeds_available_stock"),
            { QStringLiteral("2.123"), QStringLiteral("1.5") }));
}

} // namespace
} // namespace korvo::test
