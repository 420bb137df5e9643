#include "core/errors/write_refusals.h"
#include "core/events/app_events.h"
#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/remote_failures.h"
#include "core/network/server_clock.h"
#include "core/sync/push/sync_queue.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "fault_injector.h"
#include "korvo_server.h"
#include "support/async.h"
#include "support/manual_delay.h"
#include "support/row_text.h"
#include "support/scripted_http_server.h"
#include "support/temp_files.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korvo::sync {
namespace {
namespace sync_queue_push_test {

using Json = nlohmann::ordered_json;

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1765792800, Qt::UTC);
constexpr qint64 kLocalCustomer = 1000000001;

// What a send ended with, as one word.
enum class Thrown {
    nothing,
    noInternet,
    paused,
    timedOut,
    unauthorized,
    forbidden,
    failed,
    unconfirmed,
    other
};

const char *nameOf(Thrown thrown)
{
    static const char *names[] = { "nothing", "noInternet", "paused", "timedOut", "unauthorized", "forbidden",
        "failed", "unconfirmed", "other" };
    return names[int(thrown)];
}

Thrown classify(const std::exception_ptr &error, QString *message)
{
    if (!error) {
        return Thrown::nothing;
    }
    try {
        std::rethrow_exception(error);
    } catch (const OnlineWriteUnconfirmedException &e) {
        *message = e.message();
        return Thrown::unconfirmed;
    } catch (const OnlineWriteFailedException &e) {
        *message = e.message();
        return Thrown::failed;
    } catch (const UnauthorizedException &) {
        return Thrown::unauthorized;
    } catch (const ForbiddenException &) {
        return Thrown::forbidden;
    } catch (const NoInternetException &) {
        return Thrown::noInternet;
    } catch (const QueuePaused &) {
        return Thrown::paused;
    } catch (const RowTimedOut &) {
        return Thrown::timedOut;
    } catch (const std::exception &e) {
        *message = QString::fromUtf8(e.what());
        return Thrown::other;
    }
}

// The rows a case sends.
enum class Kind { customerCreate, customerUpdate, customerDelete, invoiceCreate };

// How the row stands after the send: gone, or its status, retry count and a piece of its error.
struct After {
    Thrown thrown = Thrown::nothing;
    const char *status = nullptr; // nullptr: the row is gone
    int retries = 0;
    const char *error = "";
};

class SyncQueuePushTest : public ::testing::Test {
protected:
    SyncQueuePushTest()
    {
        server::ServerOptions options;
        options.dataDir = serverDir.path();
        options.logRequests = false;
        api = std::make_unique<server::KorvoServer>(std::move(options));
        api->start();
        client = makeClient(QUrl(api->baseUrl()));
        scriptedClient = makeClient(scripted.url(QStringLiteral("/api/v1")));
        signIn();
        queue = std::make_unique<SyncQueue>(*database, *client, support.path(), [] { return kNow; });
        scriptedQueue
            = std::make_unique<SyncQueue>(*database, *scriptedClient, support.path(), [] { return kNow; });
        queue->setEvents(&events);
        scriptedQueue->setEvents(&events);
    }

    std::unique_ptr<ApiClient> makeClient(const QUrl &base)
    {
        ApiClientHooks hooks;
        hooks.token = [this]() -> QCoro::Task<std::optional<QString>> {
            co_return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
        };
        return std::make_unique<ApiClient>(
            ApiClientOptions { base, {} }, std::move(hooks), clock, speed, delay);
    }

    void signIn()
    {
        HttpRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/auth/login");
        request.body = R"({"username":"admin","password":"korvo-demo","device_fingerprint_hash":"device-a"})";
        const HttpAnswer answer = test::await(client->send(std::move(request)));
        ASSERT_EQ(answer.status, 200);
        token = QString::fromStdString(
            Json::parse(answer.body.toStdString())["data"]["token"].get<std::string>());
    }

    template <typename F> auto run(F fn)
    {
        return test::await(database->run([&](db::Connection &c) { return fn(c); }));
    }
    void sql(const QString &script)
    {
        run([&](db::Connection &c) {
            c.executeScript(script);
            return 0;
        });
    }
    QStringList rows(const QString &query)
    {
        return run([&](db::Connection &c) { return test::rowsAsText(c, query); });
    }

    // A fresh device with one outbox row of the kind, "pending" for the drain or "pushing" as
    // the writer leaves a row to be sent at once.
    qint64 queueRow(Kind kind, const QString &status, int retries)
    {
        sql(QStringLiteral("DELETE FROM pending_syncs; DELETE FROM customers; DELETE FROM invoices;"));
        sql(QStringLiteral("INSERT INTO customers (id, name) VALUES (%1, 'Salma');").arg(kLocalCustomer));
        sql(QStringLiteral("INSERT INTO invoices (id, created_at) VALUES ('inv-a', 5000);"));
        return addRow(kind, status, retries);
    }

    // A further customer create, of its own local record.
    qint64 addCustomerCreate(qint64 localId)
    {
        sql(QStringLiteral("INSERT INTO customers (id, name) VALUES (%1, 'C%1');").arg(localId));
        const qint64 id = addRow(Kind::customerCreate, QStringLiteral("pending"), 0);
        sql(QStringLiteral(
            "UPDATE pending_syncs SET local_id = '%1', payload = '{\"name\":\"C%1\"}' WHERE id = %2")
                .arg(localId)
                .arg(id));
        return id;
    }

    qint64 addRow(Kind kind, const QString &status, int retries)
    {
        db::PendingSyncsCompanion row;
        row.status = status;
        row.retryCount = retries;
        row.createdAt = kNow;
        row.updatedAt = kNow;
        switch (kind) {
        case Kind::customerCreate:
            row.entityType = QStringLiteral("customer");
            row.localId = QString::number(kLocalCustomer);
            row.operation = QStringLiteral("create");
            row.httpMethod = QStringLiteral("POST");
            row.endpoint = QStringLiteral("/customers");
            row.payload = QStringLiteral(R"({"name":"Salma"})");
            break;
        case Kind::customerUpdate:
        case Kind::customerDelete:
            row.entityType = QStringLiteral("customer");
            row.localId = QString::number(kLocalCustomer);
            row.serverId = QStringLiteral("%1").arg(kLocalCustomer);
            row.operation
                = kind == Kind::customerUpdate ? QStringLiteral("update") : QStringLiteral("delete");
            row.httpMethod = kind == Kind::customerUpdate ? QStringLiteral("PUT") : QStringLiteral("DELETE");
            row.endpoint = QStringLiteral("/customers");
            row.payload = QStringLiteral(R"({"name":"Salma B."})");
            break;
        case Kind::invoiceCreate:
            row.entityType = QStringLiteral("invoice");
            row.localId = QStringLiteral("inv-a");
            row.operation = QStringLiteral("create");
            row.httpMethod = QStringLiteral("POST");
            row.endpoint = QStringLiteral("/invoices");
            row.payload = QStringLiteral(R"({"id":"inv-a","items":[]})");
            break;
        }
        return run([&](db::Connection &c) { return database->pendingSyncs().insert(c, row); });
    }

    std::optional<db::PendingSync> outboxRow(qint64 id)
    {
        return run([&](db::Connection &) { return database->syncDao().getPendingById(id); });
    }

    std::exception_ptr attempt(QCoro::Task<void> task)
    {
        try {
            test::await(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    QTemporaryDir serverDir;
    QTemporaryDir support;
    test::TempFolder folder;
    std::unique_ptr<db::AppDatabase> database
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos.sqlite")));
    std::unique_ptr<server::KorvoServer> api;
    QByteArray scriptedAnswer;
    test::ScriptedHttpServer scripted { [this](QTcpSocket &socket, const auto &) {
        socket.write(scriptedAnswer);
        socket.disconnectFromHost();
    } };
    ServerClock clock { [] { return kNow; } };
    NetworkSpeed speed;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    events::AppEvents events;
    QString token;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<ApiClient> scriptedClient;
    std::unique_ptr<SyncQueue> queue;
    std::unique_ptr<SyncQueue> scriptedQueue;
};

QByteArray scriptedJson(int status, const QByteArray &body)
{
    QList<QPair<QByteArray, QByteArray>> headers { { "Content-Length", QByteArray::number(body.size()) },
        { "Connection", "close" } };
    if (!body.isEmpty()) {
        headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    }
    return test::ScriptedHttpServer::head(status, headers) + body;
}

// Every answer the queue reacts to, in the drain and when a write is sent at once.
TEST_F(SyncQueuePushTest, EachAnswerSettlesTheRowInBothModes)
{
    struct Case {
        const char *name;
        Kind kind;
        int retriesBefore;
        // A fault of the reference server, or (status 0) an answer written by the scripted one.
        int faultStatus;
        QList<QPair<QByteArray, QByteArray>> faultHeaders;
        QByteArray scriptedAnswer;
        After queued;
        After immediate;
        // A look at the device afterwards, with its answer in each mode.
        const char *query = nullptr;
        const char *queuedRows = "";
        const char *immediateRows = "";
    };
    const char *sentMarker = "SELECT instr(payload, '_q_sent') > 0 FROM pending_syncs";
    const QByteArray refusedInBody = R"({"status":"fail","message":"Phone already used"})";
    const QByteArray invoiceTaken = R"({"success":true,"data":{"id":"inv-a","invoice_number":"S-0042"}})";
    const Case cases[] = {
        { "401", Kind::customerUpdate, 0, 401, {}, {},
            { Thrown::noInternet, "pending", 0, "Injected failure." }, { Thrown::unauthorized } },
        { "403", Kind::customerUpdate, 0, 403, {}, {}, { Thrown::nothing, "failed", 0, "Injected failure." },
            { Thrown::forbidden } },
        { "404 to a delete", Kind::customerDelete, 0, 404, {}, {}, { Thrown::nothing }, { Thrown::nothing } },
        { "410 to a delete", Kind::customerDelete, 0, 410, {}, {}, { Thrown::nothing }, { Thrown::nothing } },
        { "404 to an update waits for the pull", Kind::customerUpdate, 0, 404, {}, {},
            { Thrown::nothing, "pending", 1, "Injected failure." }, { Thrown::failed } },
        { "404 to an update, fifth time", Kind::customerUpdate, 4, 404, {}, {},
            { Thrown::nothing, "failed", 4, "Injected failure." }, { Thrown::failed } },
        { "409", Kind::customerCreate, 0, 409, {}, {}, { Thrown::nothing, "failed", 0, "Injected failure." },
            { Thrown::failed } },
        // Refused: the record surely is not on the server, so its create loses the sent marker.
        { "422", Kind::customerCreate, 0, 422, {}, {}, { Thrown::nothing, "failed", 0, "Injected failure." },
            { Thrown::failed }, sentMarker, "0", "1" },
        { "429", Kind::customerUpdate, 2, 429, {}, {}, { Thrown::paused, "pending", 2, "Injected failure." },
            { Thrown::failed } },
        { "503 with retry-after", Kind::customerUpdate, 2, 503, { { "Retry-After", "5" } }, {},
            { Thrown::nothing, "pending", 2, "Injected failure." }, { Thrown::failed } },
        { "503 without retry-after", Kind::customerUpdate, 2, 503, {}, {},
            { Thrown::timedOut, "pending", 3, "Injected failure." }, { Thrown::failed } },
        { "fifth 500", Kind::customerCreate, 4, 500, {}, {},
            { Thrown::timedOut, "failed", 4, "Injected failure." }, { Thrown::failed } },
        { "502 to a POST", Kind::customerCreate, 0, 502, {}, {},
            { Thrown::timedOut, "pending", 1, "Injected failure." },
            { Thrown::unconfirmed, "failed", 0, "Not confirmed: the server may have applied it" }, sentMarker,
            "1", "1" },
        { "502 to a PUT", Kind::customerUpdate, 0, 502, {}, {},
            { Thrown::timedOut, "pending", 1, "Injected failure." }, { Thrown::failed } },
        { "2xx with status fail", Kind::customerCreate, 0, 0, {}, scriptedJson(200, refusedInBody),
            { Thrown::nothing, "failed", 0, "Phone already used" }, { Thrown::failed }, sentMarker, "0",
            "0" },
        { "2xx without JSON", Kind::customerUpdate, 0, 0, {}, scriptedJson(200, "<html>ok</html>"),
            { Thrown::nothing, "pending", 1, "Could not send: HTTP 200 without a JSON reply" },
            { Thrown::failed } },
        { "204 to an update", Kind::customerUpdate, 0, 0, {}, scriptedJson(204, {}), { Thrown::nothing },
            { Thrown::nothing } },
        { "create taken: id promoted", Kind::customerCreate, 0, 0, {}, {}, { Thrown::nothing },
            { Thrown::nothing }, "SELECT count(*), sum(id = 1000000001) FROM customers", "1|0", "1|0" },
        { "invoice taken: number kept", Kind::invoiceCreate, 0, 0, {}, scriptedJson(201, invoiceTaken),
            { Thrown::nothing }, { Thrown::nothing }, "SELECT invoice_number FROM invoices", "S-0042",
            "S-0042" },
    };

    for (const Case &c : cases) {
        for (const bool immediate : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (immediate ? " (immediate)" : " (queue)"));
            const qint64 id = queueRow(
                c.kind, immediate ? QStringLiteral("pushing") : QStringLiteral("pending"), c.retriesBefore);
            api->faults().clear();
            if (c.faultStatus != 0) {
                server::FaultRule rule;
                rule.kind = server::FaultRule::Kind::Status;
                rule.status = c.faultStatus;
                rule.headers = c.faultHeaders;
                rule.count = 1;
                api->faults().add(rule);
            }
            scriptedAnswer = c.scriptedAnswer;
            SyncQueue &sender = c.scriptedAnswer.isEmpty() ? *queue : *scriptedQueue;
            const std::exception_ptr error
                = immediate ? attempt(sender.pushPendingNow(id)) : attempt(sender.push(*outboxRow(id)));
            QString message;
            const After &want = immediate ? c.immediate : c.queued;
            EXPECT_STREQ(nameOf(classify(error, &message)), nameOf(want.thrown)) << message.toStdString();
            if (c.query) {
                EXPECT_EQ(rows(QString::fromLatin1(c.query)).join(u','),
                    QString::fromLatin1(immediate ? c.immediateRows : c.queuedRows));
            }
            const auto row = outboxRow(id);
            if (immediate && !want.status && want.thrown != Thrown::nothing
                && want.thrown != Thrown::unconfirmed) {
                // Refused: left claimed for the writer's undo, which deletes it with the write.
                ASSERT_TRUE(row);
                EXPECT_EQ(row->status, QStringLiteral("pushing"));
                EXPECT_EQ(row->retryCount, c.retriesBefore);
                continue;
            }
            if (!want.status) {
                EXPECT_FALSE(row) << row->status.toStdString() << ' '
                                  << row->lastError.value_or(QString()).toStdString();
                continue;
            }
            ASSERT_TRUE(row);
            EXPECT_EQ(row->status, QString::fromLatin1(want.status));
            EXPECT_EQ(row->retryCount, want.retries);
            EXPECT_TRUE(row->lastError.value_or(QString()).contains(QString::fromUtf8(want.error)))
                << row->lastError.value_or(QString()).toStdString();
        }
    }
}

TEST_F(SyncQueuePushTest, CreateAnsweredWithoutAnIdNeedsOneOnlyWhereIdsArePromoted)
{
    scriptedAnswer = scriptedJson(201, R"({"success":true,"data":{}})");
    const qint64 id = queueRow(Kind::customerCreate, QStringLiteral("pending"), 0);
    EXPECT_FALSE(attempt(scriptedQueue->push(*outboxRow(id))));
    const auto struck = outboxRow(id);
    ASSERT_TRUE(struck);
    EXPECT_EQ(struck->status, u"pending");
    EXPECT_EQ(struck->retryCount, 1);
    EXPECT_EQ(struck->lastError, QStringLiteral("Could not send: server reply has no id"));

    // A kind of record the device keeps no table for has nothing to promote.
    sql(QStringLiteral("UPDATE pending_syncs SET entity_type = 'device_ping', retry_count = 0"));
    EXPECT_FALSE(attempt(scriptedQueue->push(*outboxRow(id))));
    EXPECT_FALSE(outboxRow(id));
}

TEST_F(SyncQueuePushTest, CreateThatAlreadyHoldsItsServerIdIsNotSentAgain)
{
    const qint64 id = queueRow(Kind::customerCreate, QStringLiteral("pending"), 1);
    sql(QStringLiteral("UPDATE pending_syncs SET server_id = '812'"));
    QStringList promoted;
    events.listen(&events, [&promoted](const events::AppEventPtr &event) {
        if (const auto *p = dynamic_cast<const events::LocalIdPromoted *>(event.get())) {
            promoted.append(p->oldId() + QStringLiteral("→") + p->newId());
        }
    });
    EXPECT_FALSE(attempt(scriptedQueue->push(*outboxRow(id))));
    EXPECT_TRUE(scripted.requests().isEmpty());
    EXPECT_FALSE(outboxRow(id));
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM customers")), QStringList { QStringLiteral("812") });
    EXPECT_EQ(promoted, QStringList { QStringLiteral("1000000001→812") });
}

TEST_F(SyncQueuePushTest, SecondForbiddenWithinAMinuteRefreshesPermissionsOnce)
{
    // The refresh gap is shared by the whole process: each run of this test starts a day after
    // the last, so an earlier run's refresh is long over.
    static int run = 0;
    const QDateTime start = kNow.addDays(++run);
    queue = std::make_unique<SyncQueue>(*database, *client, support.path(), [start] { return start; });
    queue->setEvents(&events);
    int refreshes = 0;
    queue->setPermissionRefresh([&refreshes]() -> QCoro::Task<void> {
        ++refreshes;
        co_return;
    });
    server::FaultRule rule;
    rule.status = 403;
    api->faults().add(rule);
    for (int i = 0; i < 2; ++i) {
        const qint64 id = queueRow(Kind::customerUpdate, QStringLiteral("pending"), 0);
        EXPECT_FALSE(attempt(queue->push(*outboxRow(id))));
        EXPECT_EQ(outboxRow(id)->status, u"failed");
    }
    EXPECT_EQ(refreshes, 1);
}

// The server commits the create and the connection drops before its answer: the write is
// "Not confirmed", and sending it again with the same key creates nothing twice.
TEST_F(SyncQueuePushTest, LostAnswerIsNotConfirmedAndTheRetryIsReplayed)
{
    const qint64 id = queueRow(Kind::customerCreate, QStringLiteral("pushing"), 0);
    const auto countOnServer = [this] {
        HttpRequest request;
        request.path = QStringLiteral("/customers");
        request.query.addQueryItem(QStringLiteral("name"), QStringLiteral("Salma"));
        const HttpAnswer answer = test::await(client->send(std::move(request)));
        const Json body = Json::parse(answer.body.toStdString());
        const Json &data = body["data"];
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return data.is_array() ? data.size() : data.value("data", Json::array()).size();
    };
    const std::size_t before = countOnServer();
    server::FaultRule rule;
    rule.kind = server::FaultRule::Kind::DropAfterCommit;
    rule.method = "POST";
    rule.path = QStringLiteral("/customers");
    api->faults().add(rule);
    QString message;
    EXPECT_STREQ(nameOf(classify(attempt(queue->pushPendingNow(id)), &message)), "noInternet");
    const auto unconfirmed = outboxRow(id);
    ASSERT_TRUE(unconfirmed);
    EXPECT_EQ(unconfirmed->status, u"failed");
    EXPECT_TRUE(unconfirmed->lastError->startsWith(QStringLiteral("Not confirmed: ")));
    // The outbox writer reads it as such, and holds later writes behind it.
    EXPECT_TRUE(db::SyncDao::isUnconfirmed(*unconfirmed));
    EXPECT_TRUE(queue->answerMayBeLost(std::make_exception_ptr(NoInternetException(true))));
    EXPECT_EQ(countOnServer(), before + 1);

    api->faults().clear();
    sql(QStringLiteral("UPDATE pending_syncs SET status = 'pending', retry_count = 0, last_error = NULL"));
    EXPECT_FALSE(attempt(queue->push(*outboxRow(id))));
    EXPECT_FALSE(outboxRow(id));
    EXPECT_EQ(countOnServer(), before + 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM customers WHERE id = %1").arg(kLocalCustomer)),
        QStringList { QStringLiteral("0") });
}

// ---- Drains -------------------------------------------------------------------------------

class SyncQueueDrainTest : public SyncQueuePushTest {
protected:
    SyncQueueDrainTest()
    {
        sql(QStringLiteral("DELETE FROM pending_syncs; DELETE FROM customers;"));
        QObject::connect(&queue->state(), &SyncStateNotifier::changed,
            [this](SyncStatus status) { statuses.append(status); });
    }

    QStringList outbox()
    {
        return rows(QStringLiteral("SELECT id, status, retry_count FROM pending_syncs ORDER BY id"));
    }

    void failNext(int status, int count)
    {
        server::FaultRule rule;
        rule.status = status;
        rule.method = "POST";
        rule.count = count;
        api->faults().add(rule);
    }

    QList<SyncStatus> statuses;
};

TEST_F(SyncQueueDrainTest, TwoServerFailuresInARowGoOnAndThreeStopTheDrainOffline)
{
    for (qint64 local = 1; local <= 4; ++local) {
        addCustomerCreate(kLocalCustomer + local);
    }
    failNext(500, 2);
    test::await(queue->drainCore());
    // Two struck rows, then the drain went on and sent the others.
    EXPECT_EQ(outbox(), (QStringList { QStringLiteral("1|pending|1"), QStringLiteral("2|pending|1") }));
    EXPECT_EQ(queue->state().status(), SyncStatus::idle);

    sql(QStringLiteral("DELETE FROM pending_syncs; DELETE FROM customers;"));
    for (qint64 local = 11; local <= 14; ++local) {
        addCustomerCreate(kLocalCustomer + local);
    }
    failNext(500, -1);
    test::await(queue->drainCore());
    EXPECT_EQ(outbox(),
        (QStringList { QStringLiteral("5|pending|1"), QStringLiteral("6|pending|1"),
            QStringLiteral("7|pending|1"), QStringLiteral("8|pending|0") }));
    EXPECT_EQ(queue->state().status(), SyncStatus::offline);
}

TEST_F(SyncQueueDrainTest, ExpiredSessionStopsOfflineAndRateLimitStopsFailed)
{
    addCustomerCreate(kLocalCustomer + 1);
    addCustomerCreate(kLocalCustomer + 2);
    failNext(401, 1);
    test::await(queue->drainCore());
    EXPECT_EQ(queue->state().status(), SyncStatus::offline);
    EXPECT_EQ(outbox(), (QStringList { QStringLiteral("1|pending|0"), QStringLiteral("2|pending|0") }));

    failNext(429, 1);
    test::await(queue->drainCore());
    EXPECT_EQ(queue->state().status(), SyncStatus::failed);
    EXPECT_EQ(outbox(), (QStringList { QStringLiteral("1|pending|0"), QStringLiteral("2|pending|0") }));
}

TEST_F(SyncQueueDrainTest, TwoRequestsMakeOneDrainAndARowQueuedMeanwhileGoesInIt)
{
    addCustomerCreate(kLocalCustomer + 1);
    auto activity = std::make_shared<SyncActivityNotifier>();
    queue->setActivity(activity);
    QList<int> totals;
    bool added = false;
    QObject::connect(activity.get(), &SyncActivityNotifier::changed, [&] {
        if (activity->activity()) {
            totals.append(activity->activity()->total);
        }
        if (!added) {
            added = true;
            addCustomerCreate(kLocalCustomer + 2);
        }
    });
    auto first = queue->drainCore();
    auto second = queue->drainCore();
    test::await(std::move(second));
    test::await(std::move(first));
    EXPECT_EQ(outbox(), QStringList());
    EXPECT_EQ(statuses, (QList<SyncStatus> { SyncStatus::syncing, SyncStatus::idle }));
    EXPECT_EQ(totals, (QList<int> { 1, 2 }));
    EXPECT_FALSE(activity->activity());
}

TEST_F(SyncQueueDrainTest, PassWhereEveryRowIsHeldEndsTheDrain)
{
    const qint64 create = addRow(Kind::customerCreate, QStringLiteral("failed"), 5);
    // A delete: an update would be folded into the failed create and sent with it.
    const qint64 update = addRow(Kind::customerDelete, QStringLiteral("pending"), 0);
    sql(QStringLiteral("INSERT INTO customers (id, name) VALUES (%1, 'Salma');").arg(kLocalCustomer));
    sql(QStringLiteral("UPDATE pending_syncs SET server_id = NULL"));
    test::await(queue->drainCore());
    EXPECT_EQ(outbox(),
        (QStringList {
            QStringLiteral("%1|failed|5").arg(create), QStringLiteral("%1|pending|0").arg(update) }));
    EXPECT_EQ(queue->state().status(), SyncStatus::failed);
}

// A record's second change must not overtake its first while the first waits for a retry:
// the server would end with the older value.
TEST_F(SyncQueueDrainTest, LaterChangeOfARecordWaitsForItsEarlierRetry)
{
    addCustomerCreate(kLocalCustomer + 1);
    test::await(queue->drainCore());
    ASSERT_EQ(outbox(), QStringList());
    const QString serverId = rows(QStringLiteral("SELECT id FROM customers")).value(0);
    ASSERT_FALSE(serverId.isEmpty());
    run([&](db::Connection &) {
        for (const char *name : { "First", "Second" }) {
            database->syncDao().enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
                QStringLiteral("PUT"), db::SyncDao::QueuedId(serverId), QStringLiteral("update"),
                QStringLiteral(R"({"name":"%1"})").arg(QLatin1String(name)));
        }
        return 0;
    });
    server::FaultRule rule;
    rule.status = 502;
    rule.method = "PUT";
    rule.count = 1;
    api->faults().add(rule);
    test::await(queue->drainCore());
    const QStringList waiting = outbox();
    ASSERT_EQ(waiting.size(), 2);
    EXPECT_TRUE(waiting[0].endsWith(QStringLiteral("|pending|1"))) << waiting.join(u' ').toStdString();
    EXPECT_TRUE(waiting[1].endsWith(QStringLiteral("|pending|0"))) << waiting.join(u' ').toStdString();

    // The retry's back-off has passed.
    sql(QStringLiteral("UPDATE pending_syncs SET updated_at = %1")
            .arg(kNow.addSecs(-3600).toMSecsSinceEpoch()));
    test::await(queue->drainCore());
    EXPECT_EQ(outbox(), QStringList());
    HttpRequest request;
    request.path = QStringLiteral("/customers/") + serverId;
    const HttpAnswer answer = test::await(client->send(std::move(request)));
    EXPECT_EQ(Json::parse(answer.body.toStdString())["data"].value("name", ""), "Second")
        << answer.body.toStdString();
}

TEST_F(SyncQueueDrainTest, FlushBeforeAModeChangeRetriesFailedRowsAndReportsAnEmptyOutbox)
{
    const qint64 failed = addCustomerCreate(kLocalCustomer + 1);
    addCustomerCreate(kLocalCustomer + 2);
    sql(QStringLiteral("UPDATE pending_syncs SET status = 'failed', retry_count = 5 WHERE id = %1")
            .arg(failed));
    sql(QStringLiteral("UPDATE pending_syncs SET retry_count = 2, updated_at = %1 WHERE id <> %2")
            .arg(kNow.toMSecsSinceEpoch())
            .arg(failed));
    EXPECT_TRUE(test::await(queue->flushForModeTransition()));
    EXPECT_EQ(outbox(), QStringList());

    addCustomerCreate(kLocalCustomer + 3);
    failNext(422, 1);
    EXPECT_FALSE(test::await(queue->flushForModeTransition()));
}

} // namespace sync_queue_push_test
} // namespace
} // namespace korvo::sync
