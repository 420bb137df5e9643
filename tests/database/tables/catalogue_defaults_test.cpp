#include "catalogue_checks.h"
#include "database/connection/connection.h"
#include "database/tables/catalogue_pricing.h"
#include "database/tables/catalogue_products.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace korvo::db;
using korvo::test::textOf;

class CatalogueTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection.open();
        for (const QString &sql :
            { variations.createTableSql(), barcodes.createTableSql(), units.createTableSql(),
                productUnits.createTableSql(), categories.createTableSql(), taxes.createTableSql(),
                levels.createTableSql(), levelPrices.createTableSql(), customerPrices.createTableSql(),
                currencies.createTableSql(), rates.createTableSql(), promotions.createTableSql(),
                groups.createTableSql(), addons.createTableSql(), links.createTableSql() }) {
            connection.executeScript(sql);
        }
    }

    static void expectNow(const std::optional<QDateTime> &t, qint64 before)
    {
        ASSERT_TRUE(t.has_value());
        EXPECT_GE(t->toSecsSinceEpoch(), before);
        EXPECT_LE(t->toSecsSinceEpoch(), QDateTime::currentSecsSinceEpoch());
    }

    korvo::test::TempFolder folder;
    Connection connection { folder.path(QStringLiteral("catalogue.sqlite")) };
    ProductVariationsTable variations;
    ProductBarcodesTable barcodes;
    UnitsTable units;
    ProductUnitsTable productUnits;
    CategoriesTable categories;
    TaxesTable taxes;
    PriceLevelsTable levels;
    ProductPricesTable levelPrices;
    CustomerProductPricesTable customerPrices;
    CurrenciesTable currencies;
    ExchangeRatesTable rates;
    PromotionsTable promotions;
    ProductAddonGroupsTable groups;
    ProductAddonsTable addons;
    ProductAddonLinksTable links;
};

TEST_F(CatalogueTables, InsertsWithOnlyTheRequiredColumnsTakeTheDefaults)
{
    const qint64 before = QDateTime::currentSecsSinceEpoch();

    units.insert(connection, UnitsCompanion::insert());
    const Unit unit = units.select(connection).front();
    EXPECT_EQ(unit.showInStore, true);
    EXPECT_FALSE(unit.isActive.has_value());
    EXPECT_FALSE(unit.name.has_value());

    productUnits.insert(connection, ProductUnitsCompanion { .productId = 7, .unitId = 2 });
    const ProductUnit pu = productUnits.select(connection).front();
    EXPECT_EQ(pu.unitPrice, 0.0);
    EXPECT_FALSE(pu.priceFollowsBase);
    EXPECT_EQ(pu.isDefault, false);
    EXPECT_FALSE(pu.conversionFactor.has_value());
    expectNow(pu.createdAt, before);
    expectNow(pu.updatedAt, before);

    taxes.insert(connection, TaxesCompanion::insert(QStringLiteral("VAT"), 15.0));
    const Taxe tax = taxes.select(connection).front();
    EXPECT_TRUE(tax.isActive);
    expectNow(tax.createdAt, before);
    EXPECT_TRUE(tax.toString().startsWith(QStringLiteral("Taxe(id: 1, name: VAT, percentage: 15.0, ")));

    categories.insert(connection, CategoriesCompanion::insert());
    EXPECT_EQ(categories.select(connection).front(), (Category { .id = 1 }));

    levels.insert(connection, PriceLevelsCompanion { .name = "Wholesale" });
    const PriceLevel level = levels.select(connection).front();
    EXPECT_FALSE(level.isActive.has_value());
    expectNow(level.updatedAt, before);

    levelPrices.insert(connection, ProductPricesCompanion { .productId = 7, .priceLevelId = 1 });
    levelPrices.insert(
        connection, ProductPricesCompanion { .productId = 7, .priceLevelId = 1 }); // no unique pair
    const ProductPrice price = levelPrices.select(connection).front();
    EXPECT_FALSE(price.price.has_value());
    EXPECT_EQ(price.isDefault, false);

    const QDateTime soldAt(QDate(2024, 5, 1), QTime(9, 30, 15, 750));
    customerPrices.insert(connection, CustomerProductPricesCompanion::insert(3, 7, 12.5, soldAt));
    const CustomerProductPrice cp = customerPrices.select(connection).front();
    EXPECT_EQ(cp.variationId, 0);
    EXPECT_EQ(cp.unitId, 0);
    EXPECT_EQ(cp.soldAt.time(), QTime(9, 30, 15));
    EXPECT_EQ(cp.toJson()["soldAt"].get<qint64>() % 1000, 0);
    // The four-column key: a second replacing write keeps one row with the newer values.
    customerPrices.insert(connection, CustomerProductPricesCompanion::insert(3, 7, 14.0, soldAt.addDays(-3)),
        InsertMode::Replace);
    const auto cps = customerPrices.select(connection);
    ASSERT_EQ(cps.size(), 1U);
    EXPECT_EQ(cps.front().unitPrice, 14.0);
    EXPECT_THROW(customerPrices.insert(connection, CustomerProductPricesCompanion::insert(3, 7, 1.0, soldAt)),
        SqliteException);

    currencies.insert(connection, CurrenciesCompanion::insert(QStringLiteral("EUR")));
    const Currency eur = currencies.select(connection).front();
    EXPECT_EQ(eur.decimals, 2);
    EXPECT_TRUE(eur.isActive);
    EXPECT_FALSE(eur.rate.has_value());
    EXPECT_FALSE(eur.createdAt.has_value());

    promotions.insert(connection,
        PromotionsCompanion::insert(QStringLiteral("p-1"), QStringLiteral("Spring"),
            QStringLiteral("percent"), QStringLiteral("products")));
    const Promotion promo = promotions.select(connection).front();
    EXPECT_TRUE(promo.isActive);
    EXPECT_FALSE(promo.productIds.has_value());
    EXPECT_FALSE(promo.startsAt.has_value());

    groups.insert(
        connection, ProductAddonGroupsCompanion::insert(QStringLiteral("g-1"), QStringLiteral("Sauces")));
    EXPECT_EQ(groups.select(connection).front(),
        (ProductAddonGroup { .id = "g-1",
            .name = "Sauces",
            .selectionRule = "multiple",
            .isRequired = false,
            .sortOrder = 0,
            .isActive = true }));

    addons.insert(
        connection, ProductAddonsCompanion::insert(QStringLiteral("a-1"), QStringLiteral("Cheese")));
    EXPECT_EQ(addons.select(connection).front(),
        (ProductAddon { .id = "a-1", .name = "Cheese", .price = 0.0, .sortOrder = 0, .isActive = true }));

    links.insert(connection, ProductAddonLinksCompanion::insert(7, QStringLiteral("a-1")));
    links.insert(
        connection, ProductAddonLinksCompanion::insert(7, QStringLiteral("a-1"))); // twice is allowed
    EXPECT_EQ(links.select(connection).back(),
        (ProductAddonLink { .id = 2, .productId = 7, .addonId = "a-1", .isDefault = false, .sortOrder = 0 }));

    // Variation and barcode keys are given by their writers (negative for local rows).
    variations.insert(
        connection, ProductVariationsCompanion { .id = -1, .productId = 7, .name = "Red / XL" });
    const ProductVariation v = variations.select(connection).front();
    EXPECT_EQ(v.id, -1);
    EXPECT_TRUE(v.isActive);
    EXPECT_EQ(v.sortOrder, 0);
    barcodes.insert(connection, ProductBarcodesCompanion { .id = -5, .productId = 7, .code = "123" });
    const ProductBarcode b = barcodes.select(connection).front();
    EXPECT_EQ(b.variationId, 0);
    EXPECT_FALSE(b.isPrimary);
}

TEST_F(CatalogueTables, TextLimitsAndRequiredColumns)
{
    korvo::test::expectAccepted({
        { "unit name 100",
            [&] { return units.validateIntegrity(UnitsCompanion { .name = textOf(100) }, true); } },
        { "abbreviation 10",
            [&] { return units.validateIntegrity(UnitsCompanion { .abbreviation = textOf(10) }, true); } },
        { "barcode code 64",
            [&] {
                return barcodes.validateIntegrity(
                    ProductBarcodesCompanion { .id = 1, .productId = 1, .code = textOf(64) }, true);
            } },
        { "currency code 3",
            [&] { return currencies.validateIntegrity(CurrenciesCompanion::insert(textOf(3)), true); } },
        { "customer price currency 2",
            [&] {
                return customerPrices.validateIntegrity(
                    CustomerProductPricesCompanion::insert(1, 1, 1.0, QDateTime::currentDateTime())
                        .copyWith({ .currency = "EU" }),
                    true);
            } },
        { "promotion type 20",
            [&] {
                return promotions.validateIntegrity(
                    PromotionsCompanion::insert(textOf(36), "n", textOf(20), textOf(20)), true);
            } },
        { "selection rule 10",
            [&] {
                return groups.validateIntegrity(
                    ProductAddonGroupsCompanion { .id = "g", .name = "n", .selectionRule = textOf(10) },
                    true);
            } },
    });

    korvo::test::expectRefused({
        { "unit name 101",
            [&] { return units.validateIntegrity(UnitsCompanion { .name = textOf(101) }, false); }, "name" },
        { "product unit barcode 101",
            [&] {
                return productUnits.validateIntegrity(ProductUnitsCompanion { .barcode = textOf(101) }, true);
            },
            "barcode" },
        { "variation without name",
            [&] {
                return variations.validateIntegrity(
                    ProductVariationsCompanion { .id = -1, .productId = 1 }, true);
            },
            "name" },
        { "symbology 17",
            [&] {
                return barcodes.validateIntegrity(
                    ProductBarcodesCompanion {
                        .id = 1, .productId = 1, .code = "c", .symbology = textOf(17) },
                    true);
            },
            "symbology" },
        { "tax without percentage",
            [&] { return taxes.validateIntegrity(TaxesCompanion { .name = "VAT" }, true); }, "percentage" },
        { "currency code 2",
            [&] { return currencies.validateIntegrity(CurrenciesCompanion::insert(textOf(2)), true); },
            "code" },
        { "rate currency 4",
            [&] {
                return rates.validateIntegrity(
                    ExchangeRatesCompanion::insert("r", textOf(4), 1.0, QDateTime::currentDateTime()), true);
            },
            "currencyCode" },
        { "rate without id",
            [&] {
                return rates.validateIntegrity(
                    ExchangeRatesCompanion {
                        .currencyCode = "EUR", .rate = 1.0, .effectiveAt = QDateTime::currentDateTime() },
                    true);
            },
            "id" },
        { "customer invoice id 37",
            [&] {
                return customerPrices.validateIntegrity(
                    CustomerProductPricesCompanion::insert(1, 1, 1.0, QDateTime::currentDateTime())
                        .copyWith({ .invoiceId = textOf(37) }),
                    true);
            },
            "invoiceId" },
        { "promotion id 37",
            [&] {
                return promotions.validateIntegrity(
                    PromotionsCompanion::insert(textOf(37), "n", "percent", "products"), true);
            },
            "id" },
        { "applies to 21",
            [&] {
                return promotions.validateIntegrity(
                    PromotionsCompanion::insert("p", "n", "percent", textOf(21)), true);
            },
            "appliesTo" },
        { "selection rule 11",
            [&] {
                return groups.validateIntegrity(
                    ProductAddonGroupsCompanion { .id = "g", .name = "n", .selectionRule = textOf(11) },
                    true);
            },
            "selectionRule" },
        { "link addon id 37",
            [&] { return links.validateIntegrity(ProductAddonLinksCompanion::insert(1, textOf(37)), true); },
            "addonId" },
    });
}

} // namespace
