#include "database/codecs/activity_details.h"
#include "database/codecs/addon_list.h"
#include "database/codecs/ai_cached_messages.h"
#include "database/codecs/company_settings_defaults.h"
#include "database/codecs/noncash_receipts.h"
#include "database/codecs/notification_keys.h"
#include "database/codecs/van_day_totals.h"
#include "database/codecs/weekday_mask.h"
#include "database/connection/connection.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace korvo::db;
using json = nlohmann::ordered_json;

TEST(WeekdayMask, BitsOfTheStoredMask)
{
    struct Case {
        qint64 mask;
        std::vector<int> days; // in display order, Saturday first
    };
    const Case cases[] = {
        { 0, {} },
        { 127,
            { Qt::Saturday, Qt::Sunday, Qt::Monday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday, Qt::Friday } },
        { 34, { Qt::Saturday, Qt::Tuesday } },
        { 1, { Qt::Monday } },
        { 64, { Qt::Sunday } },
        { 31, { Qt::Monday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday, Qt::Friday } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(weekday_mask::weekdays(c.mask), c.days);
        EXPECT_EQ(weekday_mask::fromWeekdays(c.days), c.mask);
    }
    const QDate saturday(2026, 3, 14);
    ASSERT_EQ(saturday.dayOfWeek(), Qt::Saturday);
    EXPECT_TRUE(weekday_mask::containsDate(32, saturday));
    EXPECT_FALSE(weekday_mask::containsDate(31, saturday));
    EXPECT_TRUE(weekday_mask::containsDate(34, saturday.addDays(3))); // Tuesday
    EXPECT_FALSE(weekday_mask::containsDate(34, saturday.addDays(1)));
    EXPECT_FALSE(weekday_mask::containsDate(127, QDate()));
    EXPECT_EQ(weekday_mask::bitOf(0), 0);
    EXPECT_EQ(weekday_mask::bitOf(8), 0);
    EXPECT_FALSE(weekday_mask::contains(127, 8));
}

TEST(VanDayTotals, HandoverAndVariance)
{
    struct Case {
        double counted;
        double kept;
        double handover;
    };
    const Case cases[] = {
        { 1000.00, 150.00, 850.00 },
        { 100.00, 100.004, 0.0 },
        { 100.004, 100.00, 0.0 },
        { 100.01, 100.00, 0.01 },
        { 50.0, 80.0, 0.0 },
        { 0.3, 0.1, 0.2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.counted);
        const double h = van_day_totals::handoverAmount(c.counted, c.kept);
        EXPECT_EQ(h, c.handover);
        EXPECT_FALSE(std::signbit(h));
    }
    EXPECT_EQ(van_day_totals::cashVariance(1000.0, 1035.0), -35.0);
    EXPECT_EQ(van_day_totals::cashVariance(10.1, 10.095), 0.01);
}

TEST(VanDayTotals, StoredJsonKeepsItsKeyOrderAndComputedFigures)
{
    VanDayTotals t;
    t.openingCash = 150.0;
    t.invoicesCount = 3;
    t.salesTotal = 1200.5;
    t.cashSales = 900.0;
    t.creditSales = 300.5;
    t.discounts = 10.0;
    t.returnsTotal = 50.0;
    t.cashReturns = 50.0;
    t.receiptsIn = 200.0;
    t.receiptsOut = 25.0;
    t.expenses = 40.0;
    t.transfersOut = 100.0;
    t.cashPurchaseReturns = 0.004;
    t.noncashReceipts = { { .id = 1000000007,
                              .amount = 120.455,
                              .paymentMethod = QStringLiteral("cheque"),
                              .sourceId = 12,
                              .chequeNumber = QStringLiteral("000123"),
                              .chequeBankName = QStringLiteral("Bank A") },
        { .id = 9, .amount = 10.0, .paymentMethod = QStringLiteral("bank") } };
    const VanDayTotals computed = t.withComputedFigures();
    EXPECT_EQ(computed.cashExpected, 1035.0); // 150 + 900 - 50 + 200 - 25 - 40 - 100 + 0.004
    EXPECT_EQ(computed.noncashTotal, 130.46);

    const QString text = van_day_totals::encode(computed);
    EXPECT_EQ(text.toStdString(),
        "{\"opening_cash\":150.0,\"invoices_count\":3,\"sales_total\":1200.5,\"cash_sales\":900.0,"
        "\"credit_sales\":300.5,\"discounts\":10.0,\"returns_total\":50.0,\"cash_returns\":50.0,"
        "\"cash_purchases\":0.0,\"cash_purchase_returns\":0.004,\"receipts_in\":200.0,\"receipts_out\":25.0,"
        "\"expenses\":40.0,\"transfers_in\":0.0,\"transfers_out\":100.0,\"noncash_total\":130.46,"
        "\"noncash_receipts\":[{\"id\":1000000007,\"amount\":120.46,\"payment_method\":\"cheque\","
        "\"source_id\":12,\"cheque_number\":\"000123\",\"cheque_bank_name\":\"Bank A\"},{\"id\":9,"
        "\"amount\":10.0,\"payment_method\":\"bank\",\"source_id\":null,\"cheque_number\":null,"
        "\"cheque_bank_name\":null}],\"cash_expected\":1035.0}");

    const auto decoded = van_day_totals::decode(text);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->cashExpected, 1035.0);
    EXPECT_EQ(decoded->salesTotal, 1200.5);
    EXPECT_EQ(decoded->invoicesCount, 3);
    ASSERT_EQ(decoded->noncashReceipts.size(), 2U);
    EXPECT_EQ(decoded->noncashReceipts[0].amount, 120.46);
    EXPECT_TRUE(decoded->noncashReceipts[0].isCheque());
    EXPECT_FALSE(decoded->noncashReceipts[1].isCheque());

    // Figures a pulled day lacks read 0; a text that is no object reads as nothing.
    const auto partial = van_day_totals::decode(QStringLiteral("{\"sales_total\":5,\"cash_sales\":\"x\"}"));
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(partial->salesTotal, 5.0);
    EXPECT_EQ(partial->cashSales, 0.0);
    EXPECT_FALSE(van_day_totals::decode(QStringLiteral("[1,2]")).has_value());
    EXPECT_FALSE(van_day_totals::decode(QStringLiteral("not json")).has_value());
}

TEST(NoncashReceipts, HandoverListAndPulledValues)
{
    EXPECT_EQ(noncash_receipts::encode({}), QStringLiteral("[]"));
    const auto read = noncash_receipts::decode(
        QStringLiteral("[1, \"x\", null, {\"id\":\"7\",\"amount\":5}, {\"amount\":3}, "
                       "{\"id\":5,\"amount\":10,\"payment_method\":"
                       "\"bank\",\"cheque_number\":44}, {\"id\":6.0,\"payment_method\":\"cheque\"}]"));
    ASSERT_EQ(read.size(), 2U);
    EXPECT_EQ(read[0].id, 5);
    EXPECT_EQ(read[0].amount, 10.0);
    EXPECT_EQ(read[0].chequeNumber, QStringLiteral("44"));
    EXPECT_FALSE(read[0].isCheque());
    EXPECT_EQ(read[1].id, 6);
    EXPECT_EQ(read[1].amount, 0.0);
    EXPECT_TRUE(read[1].isCheque());
    EXPECT_EQ(noncash_receipts::ids(read), std::vector<qint64>({ 5, 6 }));
    EXPECT_TRUE(noncash_receipts::decode(QStringLiteral("{\"id\":1}")).empty());
    EXPECT_TRUE(noncash_receipts::decode(QStringLiteral("oops")).empty());

    EXPECT_EQ(storedJsonText(json("[1,2]")), QStringLiteral("[1,2]"));
    EXPECT_EQ(
        storedJsonText(json::parse("{\"sales_total\":10.5}")), QStringLiteral("{\"sales_total\":10.5}"));
    // A pulled day's totals object, stored as text, reads back as figures.
    EXPECT_EQ(
        van_day_totals::decode(*storedJsonText(json::parse(R"({"sales_total":10.5,"cash_expected":3})")))
            ->cashExpected,
        3.0);
    EXPECT_EQ(storedJsonText(json::parse("[3,4]")), QStringLiteral("[3,4]"));
    EXPECT_FALSE(storedJsonText(json(nullptr)).has_value());
}

// Branch order lines keep their add-ons in the form of cart and invoice lines.
TEST(BranchOrderAddons, StoredListAndLineFigures)
{
    const QList<AddonChoice> addons = {
        { .addonId = QStringLiteral("a1"),
            .name = QStringLiteral("Cheese"),
            .unitPrice = 2.5,
            .quantity = 2.0 },
        { .addonId = QStringLiteral("a2"),
            .name = QStringLiteral("Sauce"),
            .unitPrice = 1.0,
            .quantity = 1.0 },
    };
    const auto total = addon_list::unitTotal(addons);
    EXPECT_EQ(total, 6.0);
    EXPECT_EQ(invoiceLineTotal(10.0, 3.0, total, 4.0), 44.0);
    EXPECT_EQ(addon_list::read(addon_list::write(addons)), addons);
    EXPECT_FALSE(addon_list::write({}).has_value());
    for (const char *none : { "[]", "not json", "   ", "[{\"name\":\"x\"}, {\"addon_id\":\"\"}, 4]" }) {
        SCOPED_TRACE(none);
        EXPECT_TRUE(addon_list::read(QString::fromUtf8(none)).isEmpty());
    }
    // The pull reads the server's list (a text or an array) and writes back what is left.
    auto pulled = [](const char *serverJson) {
        return addon_list::write(addon_list::read(addon_list::fromServer(QString::fromUtf8(serverJson))));
    };
    EXPECT_EQ(pulled(R"([{"addon_id":"a1","unit_price":3}, 7])"),
        QStringLiteral(
            R"([{"addon_id":"a1","name":"","group_name":null,"unit_price":3.0,"quantity":1.0,"cost":0.0}])"));
    EXPECT_EQ(pulled(R"("[{\"addon_id\":\"b\"}]")")->left(16), QStringLiteral(R"([{"addon_id":"b")"));
    EXPECT_FALSE(pulled(R"([{"name":"no id"}])").has_value());
    EXPECT_FALSE(pulled("null").has_value());
}

TEST(NotificationKeys, FormsOfTheLocalAlertKeys)
{
    using notification_keys::ExpiryStage;
    EXPECT_EQ(notification_keys::debtSummary(), QStringLiteral("debt:summary"));
    EXPECT_EQ(notification_keys::debtCustomer(1000000004), QStringLiteral("debt:customer:1000000004"));
    EXPECT_EQ(notification_keys::lowStock(7, false), QStringLiteral("lowStock:product:7"));
    EXPECT_EQ(notification_keys::lowStock(7, true), QStringLiteral("lowStock:product:7:out"));
    const QString layer = QStringLiteral("0b6e6b1c-2f0a-4c1e-9a51-3c2d4e5f6a7b");
    EXPECT_EQ(notification_keys::expiringSoon(layer, ExpiryStage::soon),
        QStringLiteral("expiringSoon:layer:") + layer);
    EXPECT_EQ(notification_keys::expiringSoon(layer, ExpiryStage::urgent),
        QStringLiteral("expiringSoon:layer:") + layer + QStringLiteral(":urgent"));
    EXPECT_EQ(notification_keys::expiringSoon(layer, ExpiryStage::expired),
        QStringLiteral("expiringSoon:layer:") + layer + QStringLiteral(":expired"));

    const QDate today(2026, 3, 14);
    const std::pair<int, ExpiryStage> stages[] = { { 4, ExpiryStage::soon }, { 3, ExpiryStage::urgent },
        { 0, ExpiryStage::urgent }, { -1, ExpiryStage::expired } };
    for (const auto &[days, stage] : stages) {
        SCOPED_TRACE(days);
        EXPECT_EQ(notification_keys::expiryStage(today, today.addDays(days)), stage);
    }

    const std::pair<const char *, std::optional<QString>> dated[] = {
        { "debt:summary:2026-03-14", QStringLiteral("debt:summary") },
        { "lowStock:product:7:out:2025-12-31", QStringLiteral("lowStock:product:7:out") },
        { "debt:summary", std::nullopt },
        { "lowStock:product:7:out", std::nullopt },
        { "debt:summary:2026-13-40", std::nullopt },
        { ":2026-03-14", std::nullopt },
    };
    for (const auto &[key, bare] : dated) {
        SCOPED_TRACE(key);
        EXPECT_EQ(notification_keys::undatedKey(QString::fromUtf8(key)), bare);
    }
}

TEST(CompanySettingsDefaults, TheRowWrittenWhenTheTableCannotBeRead)
{
    korvo::test::TempFolder folder;
    Connection connection(folder.path(QStringLiteral("company.sqlite")));
    connection.open();
    CompanySettingsTable company;
    connection.executeScript(company.createTableSql());
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1773500000);
    EXPECT_EQ(company.insert(connection, defaultCompanySettings(now)), 1);
    const CompanySetting row = company.select(connection).front();
    EXPECT_EQ(row.name, QString::fromUtf8("\xD8\xB4\xD8\xB1\xD9\x83\xD8\xAA\xD9\x8A")); // شركتي
    EXPECT_EQ(row.currency, QStringLiteral("USD"));
    EXPECT_FALSE(row.currencyCode || row.country || row.logoUrl || row.phone);
    EXPECT_EQ(row.createdAt, now);
    EXPECT_EQ(row.updatedAt, now);
}

TEST(ActivityDetails, KeptUpToTheLimitInUtf16Units)
{
    const int room = activityDetailsMaxLength - 8; // {"k":"..."} around the value
    auto details = [](const QString &value) { return json { { "k", value.toStdString() } }; };
    EXPECT_EQ(
        activityDetailsText(details(QString(room, QLatin1Char('x'))))->size(), activityDetailsMaxLength);
    EXPECT_FALSE(activityDetailsText(details(QString(room + 1, QLatin1Char('x')))).has_value());
    // Arabic letters take two bytes in UTF-8 but one UTF-16 unit: still within the limit.
    EXPECT_TRUE(activityDetailsText(details(QString(room, QChar(0x0634)))).has_value());
    EXPECT_FALSE(activityDetailsText(json::array({ 1 })).has_value());
    EXPECT_FALSE(activityDetailsText(json::object()).has_value());
    EXPECT_EQ(activityDetailsText(json { { "forced", true } }), QStringLiteral("{\"forced\":true}"));
    // A queued user change carries its password; activity rows never keep a secret.
    const json userBody = json::parse(R"({"name":"Amina","password":"s3cret","role_id":3,
        "device":{"pin":"1234","api_token":"t","shipping":"kept"},"list":[{"Password":"x","a":1}]})");
    EXPECT_EQ(activityDetailsText(userBody)->toStdString(),
        R"({"name":"Amina","role_id":3,"device":{"shipping":"kept"},"list":[{"a":1}]})");
    EXPECT_FALSE(activityDetailsText(json { { "pin_code", "1" } }).has_value());
}

TEST(AiCachedMessages, KeepsObjectsOnly)
{
    const json answer = json::parse(R"([{"role":"user","content":{"text":"hi"}}, 3, "x", null,
                                        {"role":"assistant","content":{"text":"hello"},"request_id":"r1"}])");
    EXPECT_EQ(ai_cached_messages::encode(answer).toStdString(),
        R"([{"role":"user","content":{"text":"hi"}},{"role":"assistant","content":{"text":"hello"},"request_id":"r1"}])");
    EXPECT_EQ(ai_cached_messages::encode(json(nullptr)), QStringLiteral("[]"));
    EXPECT_EQ(ai_cached_messages::encode(json::object()), QStringLiteral("[]"));
    EXPECT_FALSE(ai_cached_messages::decode(std::nullopt).has_value());
    EXPECT_FALSE(ai_cached_messages::decode(QStringLiteral("{broken")).has_value());
    EXPECT_FALSE(ai_cached_messages::decode(QStringLiteral("{}")).has_value());
    const auto decoded = ai_cached_messages::decode(ai_cached_messages::encode(answer));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), 2U);
    EXPECT_EQ((*decoded)[1]["request_id"], "r1");
}

} // namespace
