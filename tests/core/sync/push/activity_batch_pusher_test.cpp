#include "core/network/remote_failures.h"
#include "core/sync/push/activity_batch_pusher.h"
#include "core/sync/push/push_server_fixture.h"
#include "core/sync/push/sync_queue.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "fault_injector.h"
#include "support/scripted_http_server.h"

#include <QTcpSocket>

namespace korvo::sync {
namespace {
namespace activity_batch_pusher_test {

using Json = nlohmann::ordered_json;

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1765792800, Qt::UTC);

QByteArray scriptedJson(int status, const QByteArray &body)
{
    return test::ScriptedHttpServer::head(status,
               { { "Content-Length", QByteArray::number(body.size()) }, { "Connection", "close" },
                   { "Content-Type", "application/json" } })
        + body;
}

class ActivityBatchPusherTest : public test::PushServerFixture {
protected:
    ActivityBatchPusherTest()
    {
        // The server has not read the body yet when it shows a request: the size of a batch is
        // what the server recorded between one bulk request and the next.
        onRequest = [this](const server::ApiRequest &request) {
            if (request.path == u"/user-activities/bulk") {
                recordedBefore.append(recorded());
            } else if (request.path == u"/user-activities") {
                ++singles;
            }
        };
        scriptedClient = makeClient(scripted.url(QStringLiteral("/api/v1")));
    }

    // Activity rows "a0".."a<n-1>" in queue order; `payload` replaces the body of the one at `odd`.
    void queueActivities(int n, int odd = -1, const QString &payload = {})
    {
        for (int i = 0; i < n; ++i) {
            const QString uuid = QStringLiteral("a%1").arg(i);
            Json body = Json::object();
            body["uuid"] = uuid.toStdString();
            body["action"] = "invoice.saved";
            body["created_at"] = "2026-12-15T10:00:00.000Z";
            queueRow(QStringLiteral("user_activity"), uuid, QStringLiteral("create"), QStringLiteral("POST"),
                QStringLiteral("/user-activities"), i == odd ? payload : QString::fromStdString(body.dump()),
                kNow);
        }
    }

    QStringList outbox()
    {
        return rows(QStringLiteral(
            "SELECT local_id, status, coalesce(last_error, '') FROM pending_syncs ORDER BY id"));
    }

    ActivityBatchOutcome pushAll(ApiClient &through)
    {
        ActivityBatchPusher pusher(*database, through);
        return test::await(pusher.pushAll());
    }

    QList<QByteArray> scriptedAnswers;
    test::ScriptedHttpServer scripted { [this](QTcpSocket &socket, const auto &) {
        socket.write(scriptedAnswers.size() > 1 ? scriptedAnswers.takeFirst() : scriptedAnswers.value(0));
        socket.disconnectFromHost();
    } };
    std::unique_ptr<ApiClient> scriptedClient;
    int recorded()
    {
        return int(
            api->store().list(kCompany, QStringLiteral("user-activities"), false, std::nullopt).size());
    }

    // The activities each bulk request carried, all of them recorded.
    QList<int> batchSizes()
    {
        QList<int> sizes;
        QList<int> marks = recordedBefore;
        marks.append(recorded());
        for (qsizetype i = 1; i < marks.size(); ++i) {
            sizes.append(marks[i] - marks[i - 1]);
        }
        return sizes;
    }

    QList<int> recordedBefore;
    int singles = 0;
};

TEST_F(ActivityBatchPusherTest, SendsTwoHundredFiftyActivitiesInThreeBatches)
{
    queueActivities(250);
    EXPECT_EQ(pushAll(*client), ActivityBatchOutcome::sent);
    EXPECT_EQ(batchSizes(), (QList<int> { 100, 100, 50 }));
    EXPECT_EQ(lines(outbox()), "");
    EXPECT_EQ(
        api->store().list(kCompany, QStringLiteral("user-activities"), false, std::nullopt).size(), 250u);
}

TEST_F(ActivityBatchPusherTest, MalformedPayloadFailsAloneAndTheOthersAreSent)
{
    queueActivities(3, 1, QStringLiteral("[]"));
    EXPECT_EQ(pushAll(*client), ActivityBatchOutcome::sent);
    EXPECT_EQ(batchSizes(), (QList<int> { 2 }));
    EXPECT_EQ(lines(outbox()), "a1|failed|Malformed payload");
}

// What each answer to the bulk request leaves of a batch of five.
TEST_F(ActivityBatchPusherTest, EachAnswerSettlesTheBatch)
{
    const QByteArray partly
        = R"({"success":true,"data":{"recorded":[{"uuid":"a0"},{"uuid":"a1"},{"uuid":"a3"}],
        "failed":[{"index":2,"message":"bad"},{"index":"4","message":"not an index"}]}})";
    struct Case {
        const char *name;
        QList<QByteArray> answers;
        ActivityBatchOutcome outcome;
        bool lostConnection;
        QStringList left;
        int requests;
    };
    const QStringList allPending { QStringLiteral("a0|pending|"), QStringLiteral("a1|pending|"),
        QStringLiteral("a2|pending|"), QStringLiteral("a3|pending|"), QStringLiteral("a4|pending|") };
    QStringList allPendingWith503;
    QStringList allPendingWith401;
    for (int i = 0; i < 5; ++i) {
        allPendingWith503.append(QStringLiteral("a%1|pending|Busy (HTTP 503)").arg(i));
        allPendingWith401.append(QStringLiteral("a%1|pending|Session over (HTTP 401)").arg(i));
    }
    const Case cases[] = {
        // The rest waits: the next batch takes it again and moves nothing, so the pass ends.
        { "recorded and failed", { scriptedJson(200, partly) }, ActivityBatchOutcome::deferred, false,
            { QStringLiteral("a2|failed|bad"), QStringLiteral("a4|pending|") }, 2 },
        { "404", { scriptedJson(404, R"({"message":"No route"})") }, ActivityBatchOutcome::unsupported, false,
            allPending, 1 },
        { "413", { scriptedJson(413, R"({"message":"Too large"})") }, ActivityBatchOutcome::unsupported,
            false, allPending, 1 },
        { "2xx without lists", { scriptedJson(200, R"({"success":true,"data":{"ok":1}})") },
            ActivityBatchOutcome::unsupported, false, allPending, 1 },
        { "2xx whose data is no object", { scriptedJson(200, R"({"success":true,"data":[]})") },
            ActivityBatchOutcome::unsupported, false, allPending, 1 },
        { "2xx with empty lists", { scriptedJson(200, R"({"data":{"recorded":[],"failed":[]}})") },
            ActivityBatchOutcome::deferred, false, allPending, 1 },
        { "503", { scriptedJson(503, R"({"message":"Busy"})") }, ActivityBatchOutcome::deferred, false,
            allPendingWith503, 1 },
        { "401", { scriptedJson(401, R"({"message":"Session over"})") }, ActivityBatchOutcome::deferred, true,
            allPendingWith401, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run([](db::Connection &conn) { return conn.execute(QStringLiteral("DELETE FROM pending_syncs")); });
        queueActivities(5);
        scriptedAnswers = c.answers;
        const qsizetype before = scripted.requests().size();
        bool lost = false;
        std::optional<ActivityBatchOutcome> outcome;
        try {
            outcome = pushAll(*scriptedClient);
        } catch (const NoInternetException &) {
            lost = true;
        }
        EXPECT_EQ(lost, c.lostConnection);
        if (!c.lostConnection) {
            ASSERT_TRUE(outcome);
            EXPECT_STREQ(toString(*outcome), toString(c.outcome));
        }
        EXPECT_EQ(lines(outbox()), lines(c.left));
        EXPECT_EQ(scripted.requests().size() - before, c.requests);
    }
}

TEST_F(ActivityBatchPusherTest, LostConnectionPutsTheBatchBackAndThrows)
{
    queueActivities(3);
    server::FaultRule drop;
    drop.kind = server::FaultRule::Kind::DropBefore;
    drop.path = QStringLiteral("/user-activities/bulk");
    api->faults().add(drop);
    EXPECT_THROW(pushAll(*client), NoInternetException);
    const QStringList left = outbox();
    ASSERT_EQ(left.size(), 3);
    for (const QString &row : left) {
        EXPECT_TRUE(row.startsWith(QStringLiteral("a"))) << row.toStdString();
        EXPECT_TRUE(row.contains(QStringLiteral("|pending|"))) << row.toStdString();
        EXPECT_FALSE(row.endsWith(u'|')) << "a last error is kept";
    }
}

// ---- In the drain ---------------------------------------------------------------------------

class ActivityDrainTest : public ActivityBatchPusherTest {
protected:
    ActivityDrainTest()
    {
        queue = std::make_unique<SyncQueue>(*database, *client, support.path(), [] { return kNow; });
        sql(QStringLiteral("INSERT INTO customers (id, name) VALUES (1000000001, 'Salma');"));
        queueRow(QStringLiteral("customer"), QStringLiteral("1000000001"), QStringLiteral("create"),
            QStringLiteral("POST"), QStringLiteral("/customers"), QStringLiteral(R"({"name":"Salma"})"),
            kNow);
        queueActivities(2);
    }

    void failBulk(server::FaultRule::Kind kind, int status = 503)
    {
        server::FaultRule rule;
        rule.kind = kind;
        rule.status = status;
        rule.path = QStringLiteral("/user-activities/bulk");
        api->faults().add(rule);
    }

    std::unique_ptr<SyncQueue> queue;
};

TEST_F(ActivityDrainTest, DeferredBatchLeavesActivitiesForTheNextDrain)
{
    failBulk(server::FaultRule::Kind::Status, 503);
    test::await(queue->drainCore());
    EXPECT_EQ(singles, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT entity_type, status FROM pending_syncs ORDER BY id")),
        (QStringList { QStringLiteral("user_activity|pending"), QStringLiteral("user_activity|pending") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM customers WHERE id = 1000000001")),
        QStringList { QStringLiteral("0") });

    api->faults().clear();
    test::await(queue->drainCore());
    EXPECT_EQ(batchSizes().last(), 2);
    EXPECT_EQ(lines(outbox()), "");
    EXPECT_EQ(queue->state().status(), SyncStatus::idle);
}

TEST_F(ActivityDrainTest, WithoutABulkRoadActivitiesGoOneByOne)
{
    failBulk(server::FaultRule::Kind::Status, 404);
    test::await(queue->drainCore());
    EXPECT_EQ(singles, 2);
    EXPECT_EQ(recorded(), 2);
    EXPECT_EQ(lines(outbox()), "");
}

TEST_F(ActivityDrainTest, LostConnectionSendingActivitiesStopsTheDrainOffline)
{
    failBulk(server::FaultRule::Kind::DropBefore);
    test::await(queue->drainCore());
    EXPECT_EQ(queue->state().status(), SyncStatus::offline);
    // Nothing else was tried.
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM customers WHERE id = 1000000001")),
        QStringList { QStringLiteral("1") });
    EXPECT_EQ(singles, 0);
}

} // namespace activity_batch_pusher_test
} // namespace
} // namespace korvo::sync
