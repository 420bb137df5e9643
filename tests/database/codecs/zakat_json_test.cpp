#include "database/codecs/zakat_json.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo::db;

ZakatSettingsRecord settings()
{
    return ZakatSettingsRecord {
        .calendar = "hijri",
        .valuationBasis = "cost",
        .priceLevelId = std::nullopt,
        .nisabBase = "gold",
        .goldGramPrice = 300.0,
        .silverGramPrice = 3.5,
        .manualNisabAmount = 0.0,
        .nisabPriceUpdatedAt = QDateTime(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC),
        .liabilityPolicy = "short_term",
        .excludedCategoryIds = { 9, 2 },
        .excludedProductIds = {},
        .warehouseIds = { 3, 1, 2 },
        .vaultIds = { 1 },
        .netNegativeStock = true,
        .stalePriceAfterDays = 30,
        .baseCurrency = "SAR",
        .decimals = 2,
    };
}

const char *const kSettingsJson
    = R"({"calendar":"hijri","valuation_basis":"cost","price_level_id":null,"nisab_base":"gold",)"
      R"("gold_gram_price":300.0,"silver_gram_price":3.5,"manual_nisab_amount":0.0,)"
      R"("nisab_price_updated_at":"2024-05-01T09:30:00.000Z","liability_policy":"short_term",)"
      R"("excluded_category_ids":[2,9],"excluded_product_ids":[],"warehouse_ids":[1,2,3],"vault_ids":[1],)"
      R"("net_negative_stock":true,"stale_price_after_days":30,"base_currency":"SAR","decimals":2})";

TEST(ZakatJson, SettingsKeepTheirKeyOrderAndSortTheIdLists)
{
    EXPECT_EQ(zakat_json::writeSettings(settings()).toStdString(), kSettingsJson);
    ZakatSettingsRecord sorted = settings();
    sorted.excludedCategoryIds = { 2, 9 };
    sorted.warehouseIds = { 1, 2, 3 };
    EXPECT_EQ(zakat_json::readSettings(QString::fromUtf8(kSettingsJson)), sorted);

    EXPECT_EQ(zakat_json::readSettings(QStringLiteral("[1]")), std::nullopt);
    EXPECT_EQ(zakat_json::readSettings(QStringLiteral("")), std::nullopt);
    // Missing and mistyped keys keep their defaults.
    const auto partial = zakat_json::readSettings(QStringLiteral(R"({"decimals":"3","price_level_id":4})"));
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(partial->decimals, 2);
    EXPECT_EQ(partial->priceLevelId, 4);
}

TEST(ZakatJson, SnapshotKeyOrderAndRoundTrip)
{
    ZakatSnapshotRecord r {
        .asOf = QDateTime(QDate(2025, 2, 28), QTime(23, 59, 59, 250)),
        .settings = settings(),
        .components = { { "inventory", 1000.0 }, { "payables", 200.0 }, { "manualLiabilities", 50.0 } },
        .inventoryValue = 1000.0,
        .cashOnHand = 500.5,
        .netBaseRaw = 1250.5,
        .netBase = 1250.5,
        .nisab = 25500.0,
        .nisabKnown = true,
        .reachesNisab = false,
        .rate = 0.025,
        .zakatDue = 0.0,
        .warnings = { "staleNisabPrice", "negativeStock" },
    };
    const QString text = zakat_json::writeSnapshot(r);
    const std::string expected = std::string(R"({"as_of":"2025-02-28T23:59:59.250","settings":)")
        + kSettingsJson
        + R"(,"components":[{"kind":"inventory","amount":1000.0,"is_deduction":false},)"
          R"({"kind":"payables","amount":200.0,"is_deduction":true},)"
          R"({"kind":"manualLiabilities","amount":50.0,"is_deduction":true}],)"
          R"("inventory_value":1000.0,"excluded_stock_value":0.0,"negative_stock_value":0.0,"cash_on_hand":500.5,)"
          R"("receivables_gross":0.0,"doubtful_receivables":0.0,"payables_gross":0.0,"customer_credits":0.0,)"
          R"("supplier_advances":0.0,"manual_assets":0.0,"manual_liabilities":0.0,"total_assets":0.0,)"
          R"("total_liabilities":0.0,"net_base_raw":1250.5,"net_base":1250.5,"nisab":25500.0,"nisab_known":true,)"
          R"("reaches_nisab":false,"rate":0.025,"zakat_due":0.0,"warnings":["staleNisabPrice","negativeStock"]})";
    EXPECT_EQ(text.toStdString(), expected);

    const auto back = zakat_json::readSnapshot(text);
    ASSERT_TRUE(back.has_value());
    r.settings.excludedCategoryIds = { 2, 9 };
    r.settings.warehouseIds = { 1, 2, 3 };
    EXPECT_EQ(back->asOf, r.asOf);
    EXPECT_EQ(back->asOf.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(*back, r);
}

} // namespace
