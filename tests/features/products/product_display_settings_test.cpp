#include "core/settings/preference_store.h"
#include "database/daos/catalog/catalog_dao_fixture.h"
#include "database/daos/catalog/product_prices_dao.h"
#include "database/tables/catalogue_products.h"
#include "features/product_import/presentation/cubit/product_import_state.h"
#include "features/products/data/product_display_settings.h"
#include "support/async.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {
namespace product_display_settings_test {

using namespace korvo;
using korvo::test::await;

TEST(ProductDisplaySettings, AFreshDeviceHidesInactiveProductsAndShowsNoExtras)
{
    MemoryPreferenceStore store;
    EXPECT_TRUE(ProductListSettings(store).hideInactive());
    EXPECT_EQ(ProductCardDisplaySettings(store).extras(), ProductCardExtras {});
}

TEST(ProductDisplaySettings, AChangeIsShownAtOnceAndStored)
{
    MemoryPreferenceStore store;
    ProductCardDisplaySettings card(store);
    std::vector<ProductCardExtras> seen;
    QObject::connect(&card, &ProductCardDisplaySettings::extrasChanged,
        [&seen](const ProductCardExtras &extras) { seen.push_back(extras); });
    await(card.setShowBarcode(true));
    await(card.setShowSku(true));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.back(), (ProductCardExtras { false, true, false, true }));
    EXPECT_EQ(store.getBool(QStringLiteral("product_card_show_sku")), true);
    // The next run starts from what was stored.
    EXPECT_EQ(ProductCardDisplaySettings(store).extras(), (ProductCardExtras { false, true, false, true }));

    ProductListSettings list(store);
    await(list.setHideInactive(false));
    EXPECT_EQ(store.getBool(QStringLiteral("products_hide_inactive")), false);
}

TEST(ProductDisplaySettings, AFailedStoreThrowsAndKeepsTheNewValue)
{
    MemoryPreferenceStore store;
    store.setFailWrites(true);
    ProductListSettings list(store);
    try {
        await(list.setHideInactive(false));
        FAIL() << "no failure";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Failed to save products_hide_inactive");
    }
    EXPECT_FALSE(list.hideInactive());

    ProductCardDisplaySettings card(store);
    try {
        await(card.setShowPurchasePrice(true));
        FAIL() << "no failure";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Failed to save product card setting product_card_show_purchase_price");
    }
    EXPECT_TRUE(card.extras().showPurchasePrice);
}

class FirstPricesTest : public korvo::test::CatalogDaoTest {
protected:
    MemoryPreferenceStore store;
    ProductCardDisplaySettings card { store };
    int queries = 0;
    ProductFirstPrices prices { card,
        [this](QObject *context, std::function<void(db::FirstPriceMap)> onResult) {
            ++queries;
            return db->productPricesDao().watchFirstPrices(context, std::move(onResult));
        } };
};

TEST_F(FirstPricesTest, FollowTheDatabaseOnlyWhileCardsShowThem)
{
    script(QStringLiteral("INSERT INTO price_levels (id, name) VALUES (1, ' Retail ');"
                          "INSERT INTO product_prices (id, product_id, price_level_id, price) VALUES "
                          "(10, 1, 1, 9.5), (11, 2, 1, 0);"));
    prices.bind();
    prices.bind();
    settle();
    EXPECT_FALSE(prices.following());
    EXPECT_TRUE(prices.prices().empty());

    await(card.setShowFirstPrice(true));
    settle();
    const db::FirstPriceMap first { { 1, { QStringLiteral("Retail"), 9.5 } } };
    EXPECT_EQ(prices.prices(), first); // product 2 has only a price of 0

    script(QStringLiteral(
        "INSERT INTO product_prices (id, product_id, price_level_id, price) VALUES (12, 3, 1, 4);"));
    settle();
    EXPECT_EQ(prices.prices().at(3).price, 4.0);

    await(card.setShowFirstPrice(false));
    EXPECT_FALSE(prices.following());
    EXPECT_TRUE(prices.prices().empty());
    script(QStringLiteral("UPDATE product_prices SET price = 7 WHERE id = 10;"));
    settle();
    EXPECT_TRUE(prices.prices().empty());

    await(card.setShowFirstPrice(true));
    settle();
    EXPECT_EQ(prices.prices().at(1).price, 7.0);
    EXPECT_EQ(queries, 2);
}

struct PriceCase {
    double base;
    double factor;
    double expected;
};

TEST(ProductUnitPricing, FollowingPriceRoundsTheComputedDouble)
{
    for (const PriceCase &c : { PriceCase { 1.005, 1, 1.00 }, PriceCase { 0.125, 1, 0.13 },
             PriceCase { 2.5, 12, 30 }, PriceCase { -0.125, 1, -0.13 }, PriceCase { 1.1, 3, 3.3 } }) {
        EXPECT_DOUBLE_EQ(ProductUnitPricing::followingPrice(c.base, c.factor), c.expected)
            << c.base << " x " << c.factor;
    }
}

TEST(ProductUnitPricing, EffectivePriceUsesTheUnitsOwnPriceOnlyWhenItStandsAlone)
{
    db::ProductUnit unit;
    unit.conversionFactor = 6;
    unit.unitPrice = 0;
    EXPECT_DOUBLE_EQ(ProductUnitPricing::effectivePrice(unit, 1.25), 7.5);
    unit.unitPrice = 9;
    EXPECT_DOUBLE_EQ(ProductUnitPricing::effectivePrice(unit, 1.25), 9);
    unit.priceFollowsBase = true;
    EXPECT_DOUBLE_EQ(ProductUnitPricing::effectivePrice(unit, 1.25), 7.5);
    unit.priceFollowsBase = false;
    unit.unitPrice.reset();
    unit.conversionFactor.reset();
    EXPECT_DOUBLE_EQ(ProductUnitPricing::effectivePrice(unit, 1.25), 1.25);
}

TEST(SellingPriceNote, NamesTheMappedColumnOrWarns)
{
    ProductImportState state;
    state.sheets = { ImportTable { { QStringLiteral("Name"), QStringLiteral("Prix") }, {} } };
    state.mapping = { ColumnTarget { ImportField::name }, ColumnTarget { ImportField::sellingPrice } };
    ImportNoteText note = sellingPriceNote(state);
    EXPECT_EQ(note.tone, ImportTone::neutral);
    EXPECT_EQ(note.text, QStringLiteral("product_import.reference.selling_column: column=Prix"));

    state.sheetIndex = 1; // no such sheet
    EXPECT_EQ(sellingPriceNote(state).tone, ImportTone::warning);
    state.sheetIndex = 0;
    state.mapping = { ColumnTarget { ImportField::name }, ColumnTarget {} };
    note = sellingPriceNote(state);
    EXPECT_EQ(note.tone, ImportTone::warning);
    EXPECT_EQ(note.text, QStringLiteral("product_import.reference.no_selling_column"));
}

} // namespace product_display_settings_test
} // namespace
