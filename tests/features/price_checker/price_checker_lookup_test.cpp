#include "core/barcode/barcode_resolver.h"
#include "core/settings/preference_store.h"
#include "core/utils/password_hasher.h"
#include "database/daos/stock/stock_fixture.h"
#include "features/price_checker/data/repositories/price_checker_repository.h"
#include "features/price_checker/data/services/price_checker_settings_service.h"
#include "features/price_checker/presentation/cubit/exit_pin_pad.h"
#include "support/log_capture.h"

#include <QTest>
#include <nlohmann/json.hpp>

namespace korvo::test {
namespace {

// Tea (1) at 10 with 19 % tax, sold by the piece (unit 1) and by the carton of 12 (unit 2,
// its own barcode); cheese (3) weighed by scale labels; a variation 10 of tea.
class PriceCheckerLookupTest : public StockFixture {
protected:
    MemoryPreferenceStore store;
    PriceCheckerSettingsService settings { store };
    BarcodeResolver resolver { *database };
    PriceCheckerRepository repository { *database, resolver, settings };

    PriceCheckerLookupTest()
    {
        sql(QStringLiteral("INSERT INTO taxes (id, name, percentage, is_active) VALUES (1, 'VAT', 19, 1), "
                           "(2, 'Old', 7, 0)"));
        sql(QStringLiteral("INSERT INTO units (id, name, abbreviation) VALUES (1, 'Piece', 'pc'), "
                           "(2, 'Carton', NULL), (3, '  ', 'kg'), (4, ' ', ' ')"));
        sql(QStringLiteral(
            "INSERT INTO products (id, name, barcode, selling_price, tax_id, base_unit_id, is_active) "
            "VALUES (1, 'Tea', '111', 10, 1, 1, 1), (2, 'Gone', '222', 5, NULL, NULL, 0), "
            "(3, 'Cheese', '2123456000000', 10, 1, 3, 1), (4, 'Rice', '444', 8, 2, NULL, 1)"));
        sql(QStringLiteral(
            "INSERT INTO product_units (id, product_id, unit_id, conversion_factor, barcode, "
            "unit_price, price_follows_base) VALUES (20, 1, 1, 1, NULL, 0, 1), "
            "(21, 1, 2, 12, '555', 0, 0), (22, 4, 4, 5, NULL, 0, 1), (23, 4, 3, 1, NULL, 0, 1)"));
        sql(QStringLiteral(
            "INSERT INTO product_variations (id, product_id, name, barcode, selling_price, is_active) "
            "VALUES (10, 1, 'Green', '666', 12, 1), (11, 1, 'Black', '777', 12, 0)"));
    }

    void configure(const std::function<void(PriceCheckerSettings &)> &change)
    {
        PriceCheckerSettings next = settings.settings();
        change(next);
        await(settings.save(next));
    }

    std::optional<PriceLookupResult> look(const QString &code)
    {
        return await(repository.lookup(ScannedCode::manual(code)));
    }

    static ScannedCode cheeseLabel(std::optional<double> weight, std::optional<double> price)
    {
        ScalePayload payload;
        payload.rule.prefixes = { QStringLiteral("2") };
        payload.rule.pattern = QStringLiteral("FIIIIIIWWWWWC");
        payload.itemCode = QStringLiteral("123456");
        payload.maskedCode = QStringLiteral("2123456000000");
        payload.raw = QStringLiteral("2123456005001");
        payload.weight = weight;
        payload.price = price;
        ScannedCode code;
        code.text = payload.raw;
        code.readings = payload.lookupKeys();
        code.scale = payload;
        return code;
    }
};

TEST_F(PriceCheckerLookupTest, PricesWithOrWithoutTaxAndOtherUnitsOnTheSameBasis)
{
    const std::optional<PriceLookupResult> tea = look(QStringLiteral("111"));
    ASSERT_TRUE(tea);
    EXPECT_EQ(tea->name, QStringLiteral("Tea"));
    EXPECT_EQ(tea->unitLabel, QStringLiteral("Piece"));
    EXPECT_DOUBLE_EQ(tea->displayPrice(), 11.9);
    // No unit matched: the base unit's own row is listed too.
    ASSERT_EQ(tea->otherUnits.size(), 2u);
    EXPECT_EQ(tea->otherUnits[1], (UnitPriceLine { QStringLiteral("Carton"), 120 }));
    EXPECT_DOUBLE_EQ(tea->withTax(tea->otherUnits[1].price), 142.8);

    const std::optional<PriceLookupResult> carton = look(QStringLiteral("555"));
    ASSERT_TRUE(carton);
    EXPECT_DOUBLE_EQ(carton->price, 120);
    EXPECT_EQ(carton->unitLabel, QStringLiteral("Carton"));
    EXPECT_EQ(carton->otherUnits, (std::vector<UnitPriceLine> { { QStringLiteral("Piece"), 10 } }));

    configure([](PriceCheckerSettings &s) {
        s.taxInclusive = false;
        s.showOtherUnits = false;
    });
    const std::optional<PriceLookupResult> plain = look(QStringLiteral("111"));
    EXPECT_DOUBLE_EQ(plain->displayPrice(), 10);
    EXPECT_DOUBLE_EQ(plain->withTax(120), 120);
    EXPECT_TRUE(plain->otherUnits.empty());
}

TEST_F(PriceCheckerLookupTest, ScaleLabelsAndInactiveRows)
{
    const auto weighed = await(repository.lookup(cheeseLabel(0.5, std::nullopt)));
    ASSERT_TRUE(weighed);
    EXPECT_EQ(weighed->code, QStringLiteral("2123456000000"));
    EXPECT_EQ(weighed->unitLabel, QStringLiteral("kg"));
    EXPECT_EQ(weighed->scaleTotal, 5.95);
    EXPECT_DOUBLE_EQ(weighed->displayPrice(), 5.95);
    const auto priced = await(repository.lookup(cheeseLabel(0.5, 7.2)));
    EXPECT_EQ(priced->scaleTotal, 7.2);

    EXPECT_FALSE(look(QStringLiteral("222"))); // inactive product
    EXPECT_FALSE(look(QStringLiteral("777"))); // inactive variation
    EXPECT_FALSE(look(QStringLiteral("999")));
    EXPECT_FALSE(await(repository.lookup(ScannedCode::manual(QStringLiteral("   ")))));

    const auto green = look(QStringLiteral("666"));
    EXPECT_EQ(green->name, QStringLiteral("Tea — Green"));
    EXPECT_DOUBLE_EQ(green->price, 12);
}

TEST_F(PriceCheckerLookupTest, LevelPricesLabelsAndAvailability)
{
    sql(QStringLiteral("INSERT INTO price_levels (id, name) VALUES (7, 'Trade'), (8, 'Zero')"));
    sql(QStringLiteral(
        "INSERT INTO product_prices (id, product_id, price_level_id, price) VALUES (1, 1, 7, 9), "
        "(2, 1, 8, 0)"));
    sql(QStringLiteral("INSERT INTO warehouses (id, name) VALUES (1, 'Main'), (2, 'Back')"));
    sql(QStringLiteral("INSERT INTO product_stocks (product_id, warehouse_id, variation_id, quantity) VALUES "
                       "(1, 1, 0, 4), (1, 2, 0, 3), (1, 1, 10, 2)"));

    configure([](PriceCheckerSettings &s) { s.priceLevelId = 7; });
    EXPECT_DOUBLE_EQ(look(QStringLiteral("666"))->price, 9); // a level price replaces the variation's
    configure([](PriceCheckerSettings &s) {
        s.priceLevelId = 8;
        s.showAvailability = true;
    });
    EXPECT_DOUBLE_EQ(look(QStringLiteral("666"))->price, 12);
    EXPECT_EQ(look(QStringLiteral("111"))->available, 9.0);
    configure([](PriceCheckerSettings &s) { s.warehouseId = 2; });
    EXPECT_EQ(look(QStringLiteral("111"))->available, 3.0);
    EXPECT_EQ(look(QStringLiteral("666"))->available, 0.0);

    // Inactive tax counts as none; a unit with blank name and abbreviation is not listed.
    const auto rice = look(QStringLiteral("444"));
    EXPECT_DOUBLE_EQ(rice->taxPercent, 0);
    EXPECT_EQ(rice->unitLabel, QStringLiteral("kg"));
    EXPECT_TRUE(rice->otherUnits.size() == 1 && rice->otherUnits[0].unitName == QStringLiteral("kg"));
}

TEST(PriceCheckerSettingsTest, ReadsDefaultsPartialObjectsAndRefusesWrongTypes)
{
    MemoryPreferenceStore store;
    EXPECT_EQ(PriceCheckerSettingsService(store).settings(), PriceCheckerSettings {});

    await(store.setString(
        PriceCheckerSettingsService::kSettingsKey, QStringLiteral(R"({"reset_seconds":30})")));
    PriceCheckerSettings thirty;
    thirty.resetSeconds = 30;
    EXPECT_EQ(PriceCheckerSettingsService(store).settings(), thirty);

    for (const char *bad :
        { R"({"reset_seconds":"30"})", R"({"reset_seconds":12.0})", R"({"kiosk_mode":1})", "[]", "{" }) {
        await(store.setString(PriceCheckerSettingsService::kSettingsKey, QString::fromUtf8(bad)));
        LogCapture log;
        EXPECT_EQ(PriceCheckerSettingsService(store).settings(), PriceCheckerSettings {}) << bad;
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("PriceChecker: settings decode failed: ")).size(), 1)
            << bad;
    }

    PriceCheckerSettings all;
    all.priceLevelId = 3;
    all.launchOnStart = true;
    const std::string written = all.toMap().dump();
    EXPECT_EQ(written,
        R"({"kiosk_mode":true,"exit_pin":null,"price_level_id":3,"tax_inclusive":true,"reset_seconds":12,)"
        R"("show_image":true,"show_other_units":true,"show_availability":false,"warehouse_id":null,)"
        R"("sound_enabled":true,"launch_on_start":true})");
    EXPECT_EQ(PriceCheckerSettings::fromMap(nlohmann::ordered_json::parse(written)), all);
}

TEST(PriceCheckerSettingsTest, KeepsOneEntryPerCodeNewestFirstAndAtMostFifty)
{
    MemoryPreferenceStore store;
    qint64 tick = 1'700'000'000'000;
    PriceCheckerSettingsService service(store, [&tick] { return QDateTime::fromMSecsSinceEpoch(tick++); });
    await(service.logUnmatched(QStringLiteral("A")));
    await(service.logUnmatched(QStringLiteral("B")));
    await(service.logUnmatched(QStringLiteral("A")));
    await(service.logUnmatched(QString()));
    QList<UnmatchedScan> log = service.unmatchedScans();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].code, QStringLiteral("A"));
    EXPECT_EQ(log[0].at.toMSecsSinceEpoch(), 1'700'000'000'002);
    EXPECT_EQ(log[1].code, QStringLiteral("B"));

    for (int i = 0; i < 50; ++i)
        await(service.logUnmatched(QStringLiteral("C%1").arg(i)));
    log = service.unmatchedScans();
    ASSERT_EQ(log.size(), 50);
    EXPECT_EQ(log.front().code, QStringLiteral("C49"));
    EXPECT_EQ(log.back().code, QStringLiteral("C0"));

    await(service.clearUnmatched());
    EXPECT_TRUE(service.unmatchedScans().isEmpty());
    // A log that does not read is replaced by the new entry alone.
    await(store.setString(PriceCheckerSettingsService::kUnmatchedKey, QStringLiteral("oops")));
    await(service.logUnmatched(QStringLiteral("D")));
    EXPECT_EQ(service.unmatchedScans().size(), 1);
}

TEST(PriceCheckerSettingsTest, StoresTheExitPinHashedAndRewritesAPlainOne)
{
    MemoryPreferenceStore store;
    PriceCheckerSettingsService service(store);
    await(service.setExitPin(QStringLiteral("2468")));
    const QString stored = *service.settings().exitPin;
    EXPECT_FALSE(stored.contains(QStringLiteral("2468")));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_FALSE(
        store.getString(PriceCheckerSettingsService::kSettingsKey)->contains(QStringLiteral("2468")));
    EXPECT_FALSE(service.checkExitPin(QStringLiteral("1357")));
    EXPECT_TRUE(service.checkExitPin(QStringLiteral("2468")));

    await(
        store.setString(PriceCheckerSettingsService::kSettingsKey, QStringLiteral(R"({"exit_pin":"1234"})")));
    PriceCheckerSettingsService older(store);
    EXPECT_TRUE(older.checkExitPin(QStringLiteral("1234")));
    QTest::qWait(0);
    EXPECT_TRUE(older.settings().exitPin->startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_TRUE(PriceCheckerSettingsService(store).checkExitPin(QStringLiteral("1234")));

    await(older.setExitPin(QString()));
    EXPECT_FALSE(older.settings().hasExitPin());
}

TEST(PriceCheckerSettingsTest, LocksThePinPadForThirtySecondsAfterFiveWrongPins)
{
    MemoryPreferenceStore store;
    PriceCheckerSettingsService service(store);
    await(service.setExitPin(QStringLiteral("2468")));
    qint64 now = 0;
    ExitPinPad pad(service, [&now] { return now; });
    for (const QChar digit : QStringLiteral("123456789"))
        pad.digit(digit);
    EXPECT_EQ(pad.entered(), QStringLiteral("12345678"));
    for (int i = 1; i <= 4; ++i) {
        pad.digit(u'1');
        EXPECT_EQ(pad.submit(), ExitPinPad::Outcome::wrong);
        EXPECT_TRUE(pad.wrongPin());
        EXPECT_TRUE(pad.entered().isEmpty());
    }
    pad.digit(u'1');
    EXPECT_EQ(pad.submit(), ExitPinPad::Outcome::locked);
    now += 29'999;
    for (const QChar digit : QStringLiteral("2468"))
        pad.digit(digit);
    EXPECT_EQ(pad.submit(), ExitPinPad::Outcome::locked);
    EXPECT_EQ(pad.lockSecondsLeft(), 1);
    now += 1;
    for (const QChar digit : QStringLiteral("2468"))
        pad.digit(digit);
    EXPECT_EQ(pad.submit(), ExitPinPad::Outcome::open);
}

} // namespace
} // namespace korvo::test
