#include "core/settings/preference_store.h"
#include "core/sync/sync_mode.h"
#include "core/utils/callback_answer.h"
#include "fault_injector.h"
#include "features/printing/data/invoice_settings_service.h"
#include "support/async.h"
#include "support/demo_server_session.h"
#include "support/eventually.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
namespace invoice_settings_service_test {

using namespace korvo;
using printing::InvoiceSettingsService;
using Json = nlohmann::ordered_json;

// --- reads and local rules, no server ---------------------------------------------------------

struct StoredCase {
    const char *name;
    QString key;
    QVariant stored; // invalid: nothing stored
    std::function<QVariant(const InvoiceSettingsService &)> read;
    QVariant expected;
};

TEST(InvoiceSettingsReads, DefaultsAndTypedReads)
{
    using S = InvoiceSettingsService;
    const std::vector<StoredCase> cases {
        { "decimals unset", "decimal_numbers", {}, [](const S &s) { return s.getDecimalNumbers(); }, 1 },
        { "decimals as real", "decimal_numbers", 2.0, [](const S &s) { return s.getDecimalNumbers(); }, 1 },
        { "decimals 6 from server", "decimal_numbers", qint64(6),
            [](const S &s) { return s.getDecimalNumbers(); }, 4 },
        { "grid unset", "getGridNumbers", {}, [](const S &s) { return s.getGridNumbers(); }, 2 },
        { "grid 9", "getGridNumbers", qint64(9), [](const S &s) { return s.getGridNumbers(); }, 4 },
        { "desktop grid unset", "desktop_grid_numbers", {},
            [](const S &s) { return s.readDesktopGridNumbers(); }, 5 },
        { "desktop grid 12", "desktop_grid_numbers", qint64(12),
            [](const S &s) { return s.readDesktopGridNumbers(); }, 8 },
        { "desktop grid 1", "desktop_grid_numbers", qint64(1),
            [](const S &s) { return s.readDesktopGridNumbers(); }, 3 },
        { "expiry unset", "expiry_warning_days", {}, [](const S &s) { return s.getExpiryWarningDays(); },
            30 },
        { "expiry 0", "expiry_warning_days", qint64(0), [](const S &s) { return s.getExpiryWarningDays(); },
            30 },
        { "expiry -4", "expiry_warning_days", qint64(-4), [](const S &s) { return s.getExpiryWarningDays(); },
            30 },
        { "expiry 12", "expiry_warning_days", qint64(12), [](const S &s) { return s.getExpiryWarningDays(); },
            12 },
        { "product action unset", "_productActionKey", {}, [](const S &s) { return s.getProductAction(); },
            QStringLiteral("show_all") },
        { "invoice action unset", "invoice_action_type", {}, [](const S &s) { return s.getInvoiceAction(); },
            QStringLiteral("save_only") },
        { "sound as text", "isSound", QStringLiteral("false"), [](const S &s) { return s.getIsSound(); },
            true },
        { "pay price unset", "invoice_show_pay_price", {}, [](const S &s) { return s.getShowPayPrice(); },
            true },
        { "qr as integer", "invoice_show_qr_code", qint64(1), [](const S &s) { return s.getShowQrCode(); },
            false },
        { "shift card unset", "show_shift_card", {}, [](const S &s) { return s.getShowShiftCard(); }, true },
        { "quick scan unset", "quick_sale_direct_scan", {},
            [](const S &s) { return s.getQuickSaleDirectScan(); }, true },
        { "costing unknown", "costing_method", QStringLiteral("average"),
            [](const S &s) { return int(s.getCostingMethod()); }, int(costing::CostingMethod::lastPurchase) },
        { "tax policy unset", "purchase_tax_policy", {},
            [](const S &s) { return s.getPurchaseTaxPolicy().has_value(); }, false },
    };
    for (const StoredCase &c : cases) {
        MemoryPreferenceStore store;
        if (c.stored.isValid()) {
            test::await(store.write(c.key, c.stored));
        }
        const InvoiceSettingsService settings(store);
        EXPECT_EQ(c.read(settings), c.expected) << c.name;
    }
}

TEST(InvoiceSettingsReads, VanRuleOverridesTheCompanyOption)
{
    MemoryPreferenceStore store;
    test::await(store.write(QStringLiteral("allow_negative_sales"), false));
    EXPECT_TRUE(
        InvoiceSettingsService(store, [] { return std::optional<bool>(true); }).negativeStockAllowed());
    test::await(store.write(QStringLiteral("allow_negative_sales"), true));
    EXPECT_FALSE(
        InvoiceSettingsService(store, [] { return std::optional<bool>(false); }).negativeStockAllowed());
    EXPECT_TRUE(InvoiceSettingsService(store, [] { return std::nullopt; }).negativeStockAllowed());
}

TEST(InvoiceSettingsSetters, RangeRefusalsStoreAndPushNothing)
{
    MemoryPreferenceStore store;
    InvoiceSettingsService settings(store, InvoiceSettingsService::Services {});
    for (const int n : { 5, -1 }) {
        try {
            test::await(settings.setDecimalNumbers(n));
            ADD_FAILURE() << n << " was taken";
        } catch (const std::exception &e) {
            EXPECT_STREQ(e.what(), "Failed to save decimal numbers setting");
        }
    }
    QSignalSpy grid(&settings.notifiers(), &printing::InvoiceSettingsNotifiers::desktopGridNumbersChanged);
    EXPECT_THROW(test::await(settings.setDesktopGridNumbers(2)), std::invalid_argument);
    EXPECT_THROW(test::await(settings.setDesktopGridNumbers(9)), std::invalid_argument);
    EXPECT_EQ(store.writeCount(), 0);
    EXPECT_TRUE(settings.pendingKeys().isEmpty());
    test::await(settings.setDesktopGridNumbers(7));
    EXPECT_EQ(grid.count(), 1);
    EXPECT_EQ(settings.readDesktopGridNumbers(), 7);
}

TEST(InvoiceSettingsSetters, ReadOnlyStoreRaisesTheOptionsText)
{
    MemoryPreferenceStore store;
    InvoiceSettingsService settings(static_cast<const PreferenceStore &>(store));
    try {
        test::await(settings.setSplitPaymentVaults(true));
        ADD_FAILURE() << "stored without a writable store";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Failed to save split_payment_vaults setting");
    }
    // The logged rows complete.
    test::await(settings.setIsSound(false));
    EXPECT_TRUE(settings.getIsSound());
}

// --- against the reference server ---------------------------------------------------------------

class InvoiceSettingsOnServer : public ::testing::Test, public test::DemoServerSession {
protected:
    InvoiceSettingsOnServer()
    {
        start([this](server::ServerOptions &options) {
            options.onRequest = [this](const server::ApiRequest &request) {
                if (request.path.startsWith(QStringLiteral("/company-settings/"))) {
                    requests.push_back(QString::fromLatin1(request.method + ' ' + request.rawBody));
                }
            };
        });
        companyId = apiCall("GET", QStringLiteral("/auth/company-status"))
                        .second["data"]["company"]["id"]
                        .get<qint64>();
        remote = std::make_unique<printing::InvoiceSettingsRemoteService>(
            *client, [this] { return std::optional<qint64>(companyId); });
        InvoiceSettingsService::Services services;
        services.remote = [this] { return remote.get(); };
        services.strategy = [this] { return strategy; };
        settings = std::make_unique<InvoiceSettingsService>(store, std::move(services));
    }

    QString path() const { return QStringLiteral("/company-settings/") + QString::number(companyId); }
    Json serverRecord() { return apiCall("GET", path()).second["data"]; }
    void putOnServer(const Json &partial) { ASSERT_EQ(apiCall("PUT", path(), partial).first, 200); }
    void failPuts(int count, int status = 503)
    {
        server::FaultRule rule;
        rule.path = QStringLiteral("/company-settings/*");
        rule.method = "PUT";
        rule.count = count;
        rule.status = status;
        api->faults().add(rule);
    }

    qint64 companyId = 0;
    std::vector<QString> requests;
    MemoryPreferenceStore store;
    std::shared_ptr<const sync::SyncStrategy> strategy;
    std::unique_ptr<printing::InvoiceSettingsRemoteService> remote;
    std::unique_ptr<InvoiceSettingsService> settings;
};

TEST_F(InvoiceSettingsOnServer, CompanyOptionIsPushedAsOneKeyAndTheRecordKeepsTheRest)
{
    putOnServer(Json { { "show_daily_target", true } });
    test::await(settings->setExpiryWarningDays(0));
    EXPECT_EQ(store.getInt(QStringLiteral("expiry_warning_days")), 30);
    TRY_ASSERT_TRUE(settings->pendingKeys().isEmpty());
    const Json record = serverRecord();
    EXPECT_EQ(record["expiry_warning_days"], 30);
    EXPECT_EQ(record["show_daily_target"], true);
    EXPECT_EQ(requests.back(), QStringLiteral("GET "));
    EXPECT_EQ(requests.at(requests.size() - 2), QStringLiteral(R"(PUT {"expiry_warning_days":30})"));

    // Another company's record is not this session's to read or change.
    const QString other = QStringLiteral("/company-settings/") + QString::number(companyId + 1);
    EXPECT_EQ(apiCall("GET", other).first, 403);
    EXPECT_EQ(apiCall("PUT", other, Json { { "show_qr_code", true } }).first, 403);

    // Device options never leave the device.
    requests.clear();
    test::await(settings->setQuickSaleEnabled(true));
    test::await(settings->setShowShiftCard(false));
    QTest::qWait(50);
    EXPECT_TRUE(requests.empty());
}

TEST_F(InvoiceSettingsOnServer, SyncAppliesOnlyValuesOfTheRightType)
{
    test::await(store.write(QStringLiteral("decimal_numbers"), qint64(3)));
    test::await(store.write(QStringLiteral("isSound"), false));
    test::await(store.write(QStringLiteral("hide_inactive_customers"), false));
    test::await(store.write(QStringLiteral("purchase_tax_policy"), QStringLiteral("recoverable")));
    test::await(store.write(QStringLiteral("show_daily_target"), true));
    QSignalSpy hidden(
        &settings->notifiers(), &printing::InvoiceSettingsNotifiers::hideInactiveCustomersChanged);
    // The demo record has no policy: the local one stays.
    test::await(settings->syncFromServer());
    EXPECT_EQ(store.getString(QStringLiteral("purchase_tax_policy")), QStringLiteral("recoverable"));

    putOnServer(Json { { "decimal_numbers", 2.0 }, { "is_sound", "true" }, { "show_qr_code", 1 },
        { "grid_numbers", 6 }, { "costing_method", "average" }, { "purchase_tax_policy", nullptr },
        { "hide_inactive_customers", true }, { "product_display_mode", "search_only" },
        { "expiry_warning_days", 0 } });

    test::await(settings->syncFromServer());

    EXPECT_EQ(store.getInt(QStringLiteral("decimal_numbers")), 3);
    EXPECT_EQ(store.getBool(QStringLiteral("isSound")), false);
    EXPECT_FALSE(store.read(QStringLiteral("invoice_show_qr_code")).has_value());
    EXPECT_EQ(store.getInt(QStringLiteral("getGridNumbers")), 6); // stored as received
    EXPECT_EQ(store.getString(QStringLiteral("costing_method")), QStringLiteral("last_purchase"));
    EXPECT_FALSE(store.read(QStringLiteral("purchase_tax_policy")).has_value());
    EXPECT_EQ(settings->getProductAction(), QStringLiteral("search_only"));
    EXPECT_EQ(settings->getExpiryWarningDays(), 30);
    EXPECT_EQ(store.getBool(QStringLiteral("show_daily_target")), true); // absent from the record
    ASSERT_EQ(hidden.count(), 1);
    EXPECT_EQ(hidden.at(0).at(0).toBool(), true);
}

TEST_F(InvoiceSettingsOnServer, OfflineOnlyModeSendsNothing)
{
    strategy = std::make_shared<sync::OfflineSyncStrategy>();
    test::await(settings->setShowQrCode(true));
    test::await(settings->syncFromServer());
    QTest::qWait(50);
    EXPECT_TRUE(settings->getShowQrCode());
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(settings->pendingKeys().isEmpty());
}

TEST_F(InvoiceSettingsOnServer, FailedPushStaysPendingAndGoesBeforeTheNextSync)
{
    putOnServer(Json { { "show_qr_code", false } });
    for (const int status : { 503, 201 }) { // any answer but 200 is a failure
        SCOPED_TRACE(status);
        failPuts(1, status);
        test::await(settings->setShowQrCode(true));
        TRY_ASSERT_EQ(api->faults().size(), 0);
        QTest::qWait(20);
        EXPECT_EQ(settings->pendingKeys(), QStringList { QStringLiteral("show_qr_code") });
        EXPECT_EQ(serverRecord()["show_qr_code"], false);

        // The push fails again during the sync: the device keeps its value.
        failPuts(1, status);
        test::await(settings->syncFromServer());
        EXPECT_TRUE(settings->getShowQrCode());
        EXPECT_EQ(settings->pendingKeys(), QStringList { QStringLiteral("show_qr_code") });

        // Now it goes through first, and the fetch agrees with the device.
        test::await(settings->syncFromServer());
        EXPECT_TRUE(settings->getShowQrCode());
        EXPECT_TRUE(settings->pendingKeys().isEmpty());
        EXPECT_EQ(serverRecord()["show_qr_code"], true);
        putOnServer(Json { { "show_qr_code", false } });
        test::await(settings->syncFromServer());
        EXPECT_FALSE(settings->getShowQrCode());
    }
}

// A company record whose answers the test gives when it chooses.
class HeldSettingsRemote final : public printing::InvoiceSettingsRemoteService {
public:
    using InvoiceSettingsRemoteService::InvoiceSettingsRemoteService;
    QCoro::Task<bool> updateSettings(Json partial) override
    {
        sent.push_back(QString::fromStdString(partial.dump()));
        auto answer = std::make_shared<CallbackAnswer>();
        held.push_back(answer);
        co_return co_await AwaitCallbackAnswer { answer };
    }
    std::vector<QString> sent;
    std::vector<std::shared_ptr<CallbackAnswer>> held;
};

TEST_F(InvoiceSettingsOnServer, APushWaitsForTheOneBeforeIt)
{
    HeldSettingsRemote held(*client, [] { return std::optional<qint64>(1); });
    InvoiceSettingsService::Services services;
    services.remote = [&held] { return &held; };
    InvoiceSettingsService serial(store, std::move(services));

    test::await(serial.setShowQrCode(true));
    test::await(serial.setShowQrCode(false));
    QTest::qWait(20);
    ASSERT_EQ(held.sent, std::vector<QString> { QStringLiteral(R"({"show_qr_code":true})") });
    held.held[0]->give(true);
    TRY_ASSERT_EQ(held.sent.size(), 2u);
    EXPECT_EQ(held.sent[1], QStringLiteral(R"({"show_qr_code":false})"));
    EXPECT_EQ(serial.pendingKeys(), QStringList { QStringLiteral("show_qr_code") });
    held.held[1]->give(true);
    TRY_ASSERT_TRUE(serial.pendingKeys().isEmpty());
}

TEST_F(InvoiceSettingsOnServer, PendingPushOutlivesTheService)
{
    failPuts(-1);
    test::await(settings->setDecimalNumbers(3));
    TRY_ASSERT_TRUE(store.read(InvoiceSettingsService::kPendingPushKey).has_value());
    QTest::qWait(50);
    api->faults().clear();
    settings.reset();

    InvoiceSettingsService::Services services;
    services.remote = [this] { return remote.get(); };
    InvoiceSettingsService restarted(store, std::move(services));
    EXPECT_EQ(restarted.pendingKeys(), QStringList { QStringLiteral("decimal_numbers") });
    test::await(restarted.syncFromServer());
    EXPECT_EQ(serverRecord()["decimal_numbers"], 3);
    EXPECT_EQ(restarted.getDecimalNumbers(), 3);
    EXPECT_TRUE(restarted.pendingKeys().isEmpty());
}

TEST_F(InvoiceSettingsOnServer, PendingChangesStayWithTheCompanyTheyWereMadeFor)
{
    failPuts(1);
    test::await(settings->setShowQrCode(true));
    TRY_ASSERT_EQ(api->faults().size(), 0);
    QTest::qWait(20);
    ASSERT_EQ(settings->pendingKeys(), QStringList { QStringLiteral("show_qr_code") });
    const qint64 first = companyId;
    companyId = first + 1000; // signed in elsewhere
    EXPECT_TRUE(settings->pendingKeys().isEmpty());
    requests.clear();
    test::await(settings->syncFromServer());
    EXPECT_EQ(requests, std::vector<QString> { QStringLiteral("GET ") });
}

} // namespace invoice_settings_service_test
} // namespace
