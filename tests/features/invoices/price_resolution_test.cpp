#include "core/errors/user_facing_exception.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "features/invoices/cart_fakes.h"
#include "features/invoices/data/services/customer_price/customer_last_price.h"
#include "features/invoices/data/services/effective_price_resolver.h"
#include "features/invoices/data/services/purchase_selling_prices.h"
#include "features/invoices/invoice_fixture.h"
#include "features/restock/data/restock_repository.h"
#include "support/row_text.h"
#include "support/test_registry.h"

namespace korvo::test {
namespace {

struct ResolveCase {
    const char *name;
    const char *type;
    std::optional<double> unitOwnPrice;
    double factor;
    bool variation;
    std::optional<double> priceLevel;
    std::optional<double> lastPrice;
    ResolvedPrice expected;
};

TEST(EffectivePriceResolver, TakesTheFirstPriceThatExists)
{
    db::Product product;
    product.sellingPrice = 10;
    product.purchasePrice = 6;
    db::ProductVariation red;
    red.sellingPrice = 12;
    red.purchasePrice = 7;
    const std::vector<ResolveCase> cases {
        { "purchase at cost × factor", "purchase", 99.0, 12, false, 8.0, 9.0, { 72, 6 } },
        { "purchase return at the variation's cost", "return_purchase", std::nullopt, 2, true, {}, {},
            { 14, 7 } },
        { "price level × factor first", "sale", 99.0, 12, true, 8.0, 9.0, { 96, 7 } },
        { "remembered price as it stands", "sale", 99.0, 12, true, {}, 9.0, { 9, 7, true } },
        { "variation × factor", "offer", 99.0, 2, true, {}, {}, { 24, 7 } },
        { "unit's own price", "sale", 99.0, 12, false, {}, {}, { 99, 6 } },
        { "unit price of 0 falls through", "sale", 0.0, 12, false, {}, {}, { 120, 6 } },
        { "factor of 0 counts as 1", "return_sale", std::nullopt, 0, false, {}, {}, { 10, 6 } },
        { "negative factor counts as 1", "purchase", std::nullopt, -3, false, {}, {}, { 6, 6 } },
    };
    for (const ResolveCase &c : cases) {
        EffectivePriceResolver::Options options;
        if (c.variation) {
            options.variation = red;
        }
        options.priceLevelPrice = c.priceLevel;
        options.customerLastPrice = c.lastPrice;
        EXPECT_EQ(EffectivePriceResolver::resolve(
                      QString::fromLatin1(c.type), product, c.unitOwnPrice, c.factor, options),
            c.expected)
            << c.name;
    }
    // A variation without prices of its own takes the product's.
    db::ProductVariation plain;
    EffectivePriceResolver::Options options;
    options.variation = plain;
    EXPECT_EQ(EffectivePriceResolver::resolve(QStringLiteral("sale"), product, std::nullopt, 1, options),
        (ResolvedPrice { 10, 6 }));
}

class RememberedPricesTest : public InvoiceFixture {
protected:
    MemoryPreferenceStore store;
    std::shared_ptr<FakeCartFx> fx = std::make_shared<FakeCartFx>();
    CustomerLastPriceLookup lookup { *database, &store, withFx(fx) };
    CustomerLastPriceRecorder recorder { *database, lookup,
        [] { return QDateTime::fromSecsSinceEpoch(1700000500); } };

    RememberedPricesTest() { addBoxedProduct(1, 4); }
    QStringList rows(const QString &query)
    {
        return inDb([&](db::AppDatabase &d) { return rowsAsText(d.connection(), query); });
    }

    void sell(InvoiceTypeModel type, std::vector<CartItemModel> lines,
        std::optional<double> rate = std::nullopt, std::optional<QString> currency = std::nullopt)
    {
        await(recorder.record(currency, Customer, rate, QDateTime::fromSecsSinceEpoch(1700000000),
            QStringLiteral("inv-1"), type, std::move(lines)));
    }
    std::optional<double> remembered(qint64 unit, const QString &type = QStringLiteral("sale"))
    {
        return await(lookup.priceFor(Customer, type, 1, 0, unit));
    }
};

TEST_F(RememberedPricesTest, OnlySalesRememberAndOnlyWhileTheSettingIsOn)
{
    sell(InvoiceTypeModel::Sale, { line(1, 1, 9) });
    EXPECT_EQ(count(QStringLiteral("customer_product_prices")), 0);
    await(store.setBool(QStringLiteral("sell_at_customer_last_price"), true));
    EXPECT_FALSE(remembered(0));

    for (InvoiceTypeModel other :
        { InvoiceTypeModel::ReturnSale, InvoiceTypeModel::Offer, InvoiceTypeModel::Purchase }) {
        sell(other, { line(1, 1, 9) });
    }
    EXPECT_EQ(count(QStringLiteral("customer_product_prices")), 0);

    // The box and the piece are remembered apart; a later line of one key wins.
    CartItemModel custom = CartItemModel::custom(InvoiceTypeModel::Sale, QStringLiteral("Service"), 3);
    sell(InvoiceTypeModel::Sale, { line(1, 1, 9), line(1, 1, 100, true), line(1, 2, 8.5), custom });
    EXPECT_EQ(count(QStringLiteral("customer_product_prices")), 2);
    EXPECT_EQ(remembered(0), 8.5);
    EXPECT_EQ(remembered(Box), 100.0);
    EXPECT_FALSE(remembered(6));
    EXPECT_FALSE(remembered(0, QStringLiteral("return_sale")));
    EXPECT_EQ(rows(QStringLiteral("SELECT invoice_id, sold_at, updated_at FROM customer_product_prices "
                                  "WHERE unit_id = 0")),
        rows(QStringLiteral("SELECT 'inv-1', 1700000000, 1700000500")));
}

TEST_F(RememberedPricesTest, APriceComesBackInTheCartsCurrency)
{
    await(store.setBool(QStringLiteral("sell_at_customer_last_price"), true));
    // Paid 10 in a currency worth 150 base units.
    sell(InvoiceTypeModel::Sale, { line(1, 1, 10) }, 150.0, QStringLiteral("USD"));
    EXPECT_EQ(remembered(0), 1500.0);
    fx->cartRates[QStringLiteral("sale")] = 150;
    EXPECT_EQ(remembered(0), 10.0);
    EXPECT_TRUE(await(lookup.forProduct(std::nullopt, QStringLiteral("sale"), 1)).empty());
}

class PurchaseSellingPricesTest : public InvoiceFixture {
protected:
    TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    int drains = 0;
    PurchaseSellingPrices prices { inputs() };

    PurchaseSellingPricesTest()
    {
        registry.registry().registerSingleton(permissions);
        permissions->setPermissions(
            { QStringLiteral("products.manage_prices"), QStringLiteral("products.edit") });
        addProduct(1, 4);
        addProduct(2, 4);
        sql(QStringLiteral("UPDATE products SET selling_price = 10"));
    }

    QStringList rows(const QString &query)
    {
        return inDb([&](db::AppDatabase &d) { return rowsAsText(d.connection(), query); });
    }
    PurchaseSellingPrices::Inputs inputs()
    {
        PurchaseSellingPrices::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.startDrain = [this] { ++drains; };
        in.clock = [] { return QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC); };
        return in;
    }
    CartItemModel priced(qint64 product, std::optional<double> selling)
    {
        CartItemModel l = line(product, 1, 4);
        l.invoiceType = InvoiceTypeModel::Purchase;
        l.warehouseId = 1;
        l.sellingPrice = selling;
        return l;
    }
    double selling(qint64 product)
    {
        return real(QStringLiteral("SELECT selling_price FROM products WHERE id = ?"), { product });
    }
};

TEST_F(PurchaseSellingPricesTest, APurchaseWritesItsNewSellingPricesBack)
{
    await(
        prices.apply(InvoiceTypeModel::Purchase, { priced(1, 12), priced(2, std::nullopt), priced(1, 13) }));
    EXPECT_EQ(selling(1), 13);
    EXPECT_EQ(selling(2), 10);
    EXPECT_EQ(drains, 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT endpoint, http_method, server_id, payload FROM pending_syncs")),
        rows(QStringLiteral("SELECT '/products', 'PUT', '1', "
                            "'{\"selling_price\":13.0,\"updated_at\":\"2023-11-14T22:13:20.000Z\"}'")));
}

TEST_F(PurchaseSellingPricesTest, NothingIsWrittenWithoutTheRightOrForAReturn)
{
    await(prices.apply(InvoiceTypeModel::ReturnPurchase, { priced(1, 12) }));
    permissions->setPermissions({ QStringLiteral("products.edit") });
    await(prices.apply(InvoiceTypeModel::Purchase, { priced(1, 12) }));
    EXPECT_EQ(selling(1), 10);
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
    EXPECT_EQ(drains, 0);
}

TEST_F(PurchaseSellingPricesTest, APromotedProductIsWrittenUnderItsNewId)
{
    sql(QStringLiteral("UPDATE products SET id = 50 WHERE id = 2"));
    CartItemModel old = priced(1, 12);
    old.product->id = 2;
    inDb([](db::AppDatabase &d) {
        d.syncDao().notePromotion(QStringLiteral("product"), QStringLiteral("2"), QStringLiteral("50"));
    });
    await(prices.apply(InvoiceTypeModel::Purchase, { old }));
    EXPECT_EQ(selling(50), 12);
    EXPECT_EQ(selling(1), 10);
}

TEST_F(PurchaseSellingPricesTest, TheRestockCommitRefusesAMissingWarehouse)
{
    RestockRepository::Inputs in;
    in.database = database.get();
    RestockRepository restock(std::move(in));
    RestockCommit commit { productRow(1), RestockDraft {} };
    commit.draft.sellingPrice = 11;
    try {
        await(restock.commit({ commit }, 99));
        FAIL() << "a missing warehouse was taken";
    } catch (const UserFacingException &e) {
        EXPECT_EQ(e.key(), QStringLiteral("sync_ref_missing"));
    }
    // Each product commits on its own: a vanished product fails alone.
    RestockCommit gone = commit;
    gone.product.id = 77;
    const RestockCommitResult result = await(restock.commit({ gone, commit }, 1));
    EXPECT_TRUE(result.hasFailures());
    ASSERT_EQ(result.committed.size(), 1U);
    EXPECT_EQ(result.committed[0].product.id, 1);
    EXPECT_EQ(selling(1), 11);
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 1);
}

} // namespace
} // namespace korvo::test
