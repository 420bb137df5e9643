#include "core/activity/activity_logger.h"
#include "core/settings/preference_store.h"
#include "database/daos/people/user_activities_dao.h"
#include "database/daos/sync/sync_dao_fixture.h"
#include "support/log_capture.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

using namespace korvo;
using Json = nlohmann::ordered_json;

// Refuses to queue the rows of one entity type, as a failing outbox would.
struct RefuseType : db::PayloadRefCheck {
    QString refused;
    void assertLocal(db::Connection &, const QString &entityType, const QString &, const QString &) override
    {
        if (entityType == refused) {
            throw std::runtime_error("refused");
        }
    }
};

class ActivityLoggerTest : public test::SyncDbFixture {
protected:
    void SetUp() override
    {
        test::await(store.write(QStringLiteral("loggedInUserId"), 7));
        test::await(store.write(QStringLiteral("userName"), QStringLiteral("Amina")));
        useHooks({});
    }
    void useHooks(db::SyncHooks hooks)
    {
        hooks.activityLogger = std::shared_ptr<db::ActivityLogger>(std::shared_ptr<void> {}, &logger);
        db->syncDao().setHooks(std::move(hooks));
    }
    // One write and its request in one transaction, as a writer queues it.
    void queue(const QString &entityType, const QString &id, const QString &operation, const QString &body)
    {
        test::await(db->transaction([&](db::Connection &) {
            db->syncDao().enqueue(
                QStringLiteral("/x"), entityType, QStringLiteral("POST"), id, operation, body);
        }));
    }
    QStringList activities()
    {
        return rows(QStringLiteral("SELECT user_id, user_name, action, entity_type, record_id, entity_name, "
                                   "details FROM user_activities ORDER BY id"));
    }
    QStringList outbox()
    {
        return rows(QStringLiteral("SELECT entity_type, local_id, status FROM pending_syncs ORDER BY id"));
    }

    MemoryPreferenceStore store;
    QDateTime at { QDate(2026, 3, 5), QTime(9, 30, 15, 250) };
    ActivityLogger logger { *db, store, [this] { return at; } };
};

TEST(ActivityLoggerNames, EntityNameFromTheBody)
{
    struct Case {
        const char *type;
        const char *body;
        std::optional<QString> name;
    };
    const std::vector<Case> cases = {
        { "invoice", R"({"local_invoice_number":17})", QStringLiteral("#17") },
        { "invoice", R"({"invoice_number":"S-9","local_invoice_number":17})", QStringLiteral("#S-9") },
        { "invoice", R"({"invoice_number":null,"local_invoice_number":"L-3"})", QStringLiteral("#L-3") },
        { "invoice", R"({"total":5})", std::nullopt },
        { "expense", R"({"amount":12.5})", QStringLiteral("12.5") },
        { "receipt", R"({"amount":300.0})", QStringLiteral("300.0") },
        { "cash_vault_transfer", R"({"name":"x"})", std::nullopt },
        { "employee_salary_payment", R"({"amount":900,"advance_deduction":100})", QStringLiteral("1000") },
        { "employee_salary_payment", R"({"amount":900,"advance_deduction":0})", QStringLiteral("900") },
        { "employee_salary_payment", R"({"amount":900.5,"advance_deduction":99.5})",
            QStringLiteral("1000.0") },
        { "employee_salary_payment", R"({"amount":900,"advance_deduction":"100"})", QStringLiteral("900") },
        { "shift", R"({"name":"morning"})", std::nullopt },
        { "product", R"({"name":"Milk 1L","title":"t"})", QStringLiteral("Milk 1L") },
        { "product", R"({"name":null,"title":"Promo"})", QStringLiteral("Promo") },
        { "customer", R"({"phone":"0550"})", std::nullopt },
        { "customer", R"({})", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.body);
        EXPECT_EQ(ActivityLogger::entityNameFrom(QString::fromLatin1(c.type), Json::parse(c.body)), c.name);
    }
}

TEST_F(ActivityLoggerTest, AQueuedWriteLeavesARecordAndItsOwnRequest)
{
    queue(QStringLiteral("customer"), QStringLiteral("1000000005"), QStringLiteral("create"),
        QStringLiteral(R"({"name":"Karim","phone":"0550"})"));

    EXPECT_EQ(activities(),
        QStringList {
            QStringLiteral(R"(7|Amina|create|customer|1000000005|Karim|{"name":"Karim","phone":"0550"})") });
    EXPECT_EQ(outbox(),
        (QStringList { QStringLiteral("user_activity|")
                + rows(QStringLiteral("SELECT uuid FROM user_activities")).value(0)
                + QStringLiteral("|pending"),
            QStringLiteral("customer|1000000005|pending") }));
    const QStringList request = rows(QStringLiteral("SELECT endpoint, http_method, operation, payload FROM "
                                                    "pending_syncs WHERE entity_type = 'user_activity'"));
    ASSERT_EQ(request.size(), 1);
    const QStringList parts = request.front().split(QLatin1Char('|'));
    EXPECT_EQ(parts.mid(0, 3), (QStringList { "/user-activities", "POST", "create" }));
    const Json body = Json::parse(parts.mid(3).join(QLatin1Char('|')).toStdString());
    std::vector<std::string> keys;
    for (auto it = body.begin(); it != body.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys,
        (std::vector<std::string> { "uuid", "user_id", "user_name", "action", "entity_type", "record_id",
            "entity_name", "details", "created_at" }));
    EXPECT_EQ(body["user_id"], 7);
    EXPECT_EQ(body["details"], Json::parse(R"({"name":"Karim","phone":"0550"})"));
    EXPECT_EQ(body["created_at"], "2026-03-05T09:30:15.250");
}

TEST_F(ActivityLoggerTest, ARolledBackWriteLeavesNoRecord)
{
    EXPECT_THROW(test::await(db->transaction([&](db::Connection &) {
        db->syncDao().enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
            QStringLiteral("POST"), QStringLiteral("5"), QStringLiteral("create"),
            QStringLiteral(R"({"name":"Karim"})"));
        throw std::runtime_error("the write failed after queueing");
    })),
        std::runtime_error);
    EXPECT_TRUE(activities().isEmpty());
    EXPECT_TRUE(outbox().isEmpty());
}

TEST_F(ActivityLoggerTest, ALoggingFailureNeverFailsTheWrite)
{
    // The record cannot be queued: it stays on the device, the write goes on.
    auto refuse = std::make_shared<RefuseType>();
    refuse->refused = QStringLiteral("user_activity");
    useHooks({ .payloadRefCheck = refuse });
    {
        test::LogCapture log;
        queue(QStringLiteral("product"), QStringLiteral("5"), QStringLiteral("update"),
            QStringLiteral(R"({"name":"Tea"})"));
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("ActivityLogger enqueue failed: ")).size(), 1);
    }
    EXPECT_EQ(outbox(), QStringList { QStringLiteral("product|5|pending") });
    EXPECT_EQ(activities().size(), 1);

    // The record cannot be stored at all: nothing of it is kept, the write goes on.
    useHooks({});
    exec(QStringLiteral("DROP TABLE user_activities"));
    test::LogCapture log;
    queue(QStringLiteral("product"), QStringLiteral("6"), QStringLiteral("update"),
        QStringLiteral(R"({"name":"Tea"})"));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("ActivityLogger.log failed: ")).size(), 1);
    EXPECT_EQ(
        outbox(), (QStringList { QStringLiteral("product|5|pending"), QStringLiteral("product|6|pending") }));
}

TEST_F(ActivityLoggerTest, ActionsNamesAndDetailsOfQueuedWrites)
{
    const QString longText(4096, QLatin1Char('x'));
    queue(
        QStringLiteral("notification"), QStringLiteral("1"), QStringLiteral("update"), QStringLiteral("{}"));
    queue(QStringLiteral("product"), QStringLiteral("5"), QStringLiteral("create"),
        QStringLiteral(R"({"name":"Tea"})"));
    queue(QStringLiteral("product"), QStringLiteral("5"), QStringLiteral("delete"), QString());
    queue(QStringLiteral("shift"), QStringLiteral("3"), QStringLiteral("create"),
        QStringLiteral(R"({"status":"open"})"));
    queue(QStringLiteral("shift"), QStringLiteral("3"), QStringLiteral("update"),
        QStringLiteral(R"({"status":"closed"})"));
    queue(QStringLiteral("shift"), QStringLiteral("3"), QStringLiteral("update"),
        QStringLiteral(R"({"note":"n"})"));
    queue(QStringLiteral("user"), QStringLiteral("9"), QStringLiteral("update"),
        QStringLiteral(R"({"name":"Sami","password":"p","password_confirmation":"p","profile":{"pin":"1234",)"
                       R"("token":"t","roles":[{"secret":"s","code":"admin"}]}})"));
    // 4,096 characters of name alone make the text too long: the record keeps no details.
    queue(QStringLiteral("category"), QStringLiteral("4"), QStringLiteral("update"),
        QStringLiteral(R"({"name":")") + longText + QStringLiteral(R"("})"));
    queue(QStringLiteral("category"), QStringLiteral("4"), QStringLiteral("update"), QStringLiteral("[1,2]"));

    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT action, entity_type, record_id, entity_name, details FROM user_activities "
                  "WHERE entity_type <> 'category' ORDER BY id")),
        (QStringList {
            QStringLiteral(R"(create|product|5|Tea|{"name":"Tea"})"),
            QStringLiteral("delete|product|5|Tea|null"),
            QStringLiteral(R"(shift_open|shift|3|null|{"status":"open"})"),
            QStringLiteral(R"(shift_close|shift|3|null|{"status":"closed"})"),
            QStringLiteral(R"(update|shift|3|null|{"note":"n"})"),
            QStringLiteral(R"(update|user|9|Sami|{"name":"Sami","profile":{"roles":[{"code":"admin"}]}})"),
        }));
    const QStringList categories = rows(QStringLiteral(
        "SELECT entity_name, details FROM user_activities WHERE entity_type = 'category' ORDER BY id"));
    ASSERT_EQ(categories.size(), 2);
    EXPECT_EQ(categories[0], longText + QStringLiteral("|null"));
    // Not an object: no details, and the name logged before.
    EXPECT_EQ(categories[1], longText + QStringLiteral("|null"));
    // Every record is also queued, the long one included.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT id FROM pending_syncs WHERE entity_type = 'user_activity'")).size(), 8);
}

TEST_F(ActivityLoggerTest, TheFixedFormsOfTheFeatures)
{
    test::await(store.write(QStringLiteral("loggedInUserId"), QStringLiteral("12")));
    test::await(logger.logLogin());
    test::await(logger.logLogout(true));
    test::await(logger.logLogout(false));
    test::await(logger.logPrint(QStringLiteral("#17"), QStringLiteral("invoice"), QStringLiteral("17")));
    test::await(logger.logExport(QStringLiteral("pdf"), QStringLiteral("Sales")));
    test::await(logger.logImport({ { QStringLiteral("created"), 3 }, { QStringLiteral("updated"), 0 } },
        QStringLiteral("items.xlsx")));
    test::await(logger.logUserSwitch(4, std::nullopt));
    EXPECT_EQ(activities(),
        (QStringList {
            QStringLiteral("12|Amina|login|null|null|null|null"),
            QStringLiteral(R"(12|Amina|logout|null|null|null|{"forced":true})"),
            QStringLiteral("12|Amina|logout|null|null|null|null"),
            QStringLiteral("12|Amina|print|invoice|17|#17|null"),
            QStringLiteral(R"(12|Amina|export|report|null|Sales|{"format":"pdf"})"),
            QStringLiteral(R"(12|Amina|import|product|null|items.xlsx|{"created":3})"),
            QStringLiteral(R"(12|Amina|user_switch|null|null|null|{"from_user_id":4})"),
        }));
}

TEST_F(ActivityLoggerTest, InOnlineOnlyModeTheRecordWaitsForTheNextDrain)
{
    useHooks(
        { .strategy = [] { return std::make_shared<test::TestStrategy>(test::TestStrategy::OnlineOnly); } });
    queue(QStringLiteral("product"), QStringLiteral("5"), QStringLiteral("update"),
        QStringLiteral(R"({"name":"Tea"})"));
    EXPECT_EQ(rows(QStringLiteral("SELECT entity_type, status FROM pending_syncs ORDER BY id")),
        (QStringList { QStringLiteral("user_activity|pending"), QStringLiteral("product|pushing") }));
}

} // namespace
