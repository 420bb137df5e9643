#include "core/errors/user_facing_exception.h"
#include "core/errors/write_refusals.h"
#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/remote_failures.h"
#include "core/network/server_clock.h"
#include "core/session/server_first_channel.h"
#include "core/sync/outbox_writer.h"
#include "core/sync/push/online_only_drain.h"
#include "core/sync/push/online_rejection_undo.h"
#include "core/sync/push/server_first_write.h"
#include "core/sync/push/sync_queue.h"
#include "core/sync/sync_mode.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "fault_injector.h"
#include "korvo_server.h"
#include "support/async.h"
#include "support/demo_server_session.h"
#include "support/manual_delay.h"
#include "support/temp_files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korvo::sync {
namespace {
namespace server_first_test {

using Json = nlohmann::ordered_json;

const QString kApprove = QStringLiteral("/stock-transfers/{id}/approve");

// A device and korvo-server over real sockets; writes go through the outbox writer and the
// push queue as the program wires them.
class ServerFirstTest : public ::testing::Test, public test::DemoServerSession {
protected:
    ServerFirstTest()
    {
        start();
        database->syncDao().setHooks({ .strategy
            = [this]() -> std::shared_ptr<const db::SyncStrategy> { return strategyFor(mode); } });
        queue = std::make_shared<SyncQueue>(*database, *client, support.path());
        queue->rejectionUndo().setPull([this](QString key) -> QCoro::Task<void> {
            pulled.append(key);
            co_return;
        });
        writer = std::make_unique<OutboxWriter>(*database, queue);
        sql(QStringLiteral("INSERT INTO warehouses (id, name) VALUES (1, 'Main'), (2, 'Shop');"));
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
    QString text(const QString &query)
    {
        return run([&](db::Connection &c) {
            const std::vector<db::ResultRow> rows
                = c.select(QStringLiteral("SELECT (") + query + QStringLiteral(") AS v"));
            const db::SqlValue value = rows.front().value(QStringLiteral("v"));
            return db::isNull(value) ? QStringLiteral("null") : rows.front().textValue(QStringLiteral("v"));
        });
    }
    QString outbox() { return text(QStringLiteral("SELECT group_concat(status, ',') FROM pending_syncs")); }
    QString localStatus(qint64 transfer)
    {
        return text(QStringLiteral("SELECT status FROM stock_transfers WHERE id = %1").arg(transfer));
    }
    QString serverStatus(qint64 transfer)
    {
        const Json answer = call("GET", QStringLiteral("/stock-transfers/%1").arg(transfer));
        return QString::fromStdString(answer["data"].value("status", std::string("none")));
    }

    // A transfer known to the server and to the device, still pending on both.
    qint64 sharedTransfer()
    {
        const Json made = call(
            "POST", QStringLiteral("/stock-transfers"), R"({"from_warehouse_id":1,"to_warehouse_id":2})");
        const qint64 id = made["data"]["id"].get<qint64>();
        localTransfer(id);
        return id;
    }
    void localTransfer(qint64 id)
    {
        sql(QStringLiteral("INSERT INTO stock_transfers (id, from_warehouse_id, to_warehouse_id, status) "
                           "VALUES (%1, 1, 2, 'pending');")
                .arg(id));
    }

    // The device approves the transfer through the server-first gate.
    QCoro::Task<qint64> approve(qint64 id)
    {
        db::AppDatabase *db = database.get();
        return gate.write<qint64>(
            *writer,
            [db, id] {
                db->connection().execute(
                    QStringLiteral("UPDATE stock_transfers SET status = 'approved' WHERE id = ?"), { id });
                return id;
            },
            [db](const qint64 &transfer, bool serverFirst) {
                return db->syncDao().enqueue(kApprove, QStringLiteral("stock_transfer"),
                    QStringLiteral("POST"), transfer, QStringLiteral("update"), QStringLiteral("{}"),
                    { .serverFirst = serverFirst, .serverId = transfer });
            });
    }

    std::exception_ptr attempt(QCoro::Task<qint64> task)
    {
        try {
            test::await(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    QTemporaryDir support;
    test::TempFolder folder;
    std::unique_ptr<db::AppDatabase> database
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos.sqlite")));
    SyncMode mode = SyncMode::hybrid;
    std::shared_ptr<SyncQueue> queue;
    std::unique_ptr<OutboxWriter> writer;
    ServerFirstWrite gate { *database,
        { .strategy = [this]() -> std::shared_ptr<const SyncStrategy> { return strategyFor(mode); },
            .requireOnline = [] {},
            .drain = [this] { return queue->drainCore(); } } };
    QStringList pulled;
};

TEST_F(ServerFirstTest, ApprovalIsStoredWithItsRequestAndTakenBackWhenRefused)
{
    // Accepted: both stand, the outbox is empty, the server approved it.
    const qint64 accepted = sharedTransfer();
    EXPECT_FALSE(attempt(approve(accepted)));
    EXPECT_EQ(localStatus(accepted), QStringLiteral("approved"));
    EXPECT_EQ(outbox(), QStringLiteral("null"));
    EXPECT_EQ(serverStatus(accepted), QStringLiteral("approved"));

    // Refused (the server has no such transfer): the approval and its row go together, and the
    // lists it touched are pulled again.
    localTransfer(777777);
    const std::exception_ptr refused = attempt(approve(777777));
    EXPECT_THROW(std::rethrow_exception(refused), OnlineWriteFailedException);
    EXPECT_EQ(localStatus(777777), QStringLiteral("pending"));
    EXPECT_EQ(outbox(), QStringLiteral("null"));
    EXPECT_EQ(pulled,
        (QStringList {
            QStringLiteral("stock_transfers"), QStringLiteral("products"), QStringLiteral("cost_layers") }));

    // Lost after the server applied it: both stay, the row not confirmed, the caller told.
    const qint64 lost = sharedTransfer();
    server::FaultRule drop;
    drop.kind = server::FaultRule::Kind::DropAfterCommit;
    drop.path = QStringLiteral("/stock-transfers/%1/approve").arg(lost);
    // Every answer is lost, the transport's own resend of a dropped connection included.
    api->faults().add(drop);
    EXPECT_TRUE(attempt(approve(lost)));
    EXPECT_EQ(localStatus(lost), QStringLiteral("approved"));
    EXPECT_EQ(outbox(), QStringLiteral("failed"));
    EXPECT_TRUE(text(QStringLiteral("SELECT last_error FROM pending_syncs")).startsWith(u"Not confirmed"));
    EXPECT_EQ(serverStatus(lost), QStringLiteral("approved"));

    // Sent again under the same key, the server answers as before instead of refusing a second
    // approval; nothing is undone.
    api->faults().clear();
    sql(QStringLiteral("UPDATE pending_syncs SET status = 'pending', retry_count = 0, last_error = NULL"));
    test::await(queue->drainCore());
    EXPECT_EQ(outbox(), QStringLiteral("null"));
    EXPECT_EQ(localStatus(lost), QStringLiteral("approved"));
}

TEST_F(ServerFirstTest, InterruptedServerFirstRowIsSentAgainAndItsRefusalUndoesIt)
{
    const qint64 fresh = sharedTransfer();
    // Rejected on the server meanwhile: its approval is refused.
    const qint64 taken = sharedTransfer();
    call("POST", QStringLiteral("/stock-transfers/%1/reject").arg(taken), "{}");
    // The program stopped after committing both approvals and before sending them.
    for (const qint64 id : { fresh, taken }) {
        sql(QStringLiteral(
            "UPDATE stock_transfers SET status = 'approved' WHERE id = %1;"
            "INSERT INTO pending_syncs (entity_type, local_id, server_id, operation, payload, endpoint, "
            "http_method, status, created_at, updated_at) VALUES ('stock_transfer', '%1', '%1', 'update', "
            "'{\"_q_server_first\":true}', '/stock-transfers/{id}/approve', 'POST', 'pushing', "
            "strftime('%s', 'now') - 600, strftime('%s', 'now') - 600);")
                .arg(id));
    }

    test::await(queue->drainCore());
    EXPECT_EQ(outbox(), QStringLiteral("null"));
    EXPECT_EQ(localStatus(fresh), QStringLiteral("approved"));
    EXPECT_EQ(serverStatus(fresh), QStringLiteral("approved"));
    EXPECT_EQ(localStatus(taken), QStringLiteral("pending"));
    EXPECT_TRUE(pulled.contains(QStringLiteral("stock_transfers")));
}

TEST_F(ServerFirstTest, PrepareLetsTheWriteGoOnlyOnlineAndAfterEveryUnsentChange)
{
    bool online = true;
    int drains = 0;
    ServerFirstWrite gate(*database,
        { .strategy = [this]() -> std::shared_ptr<const SyncStrategy> { return strategyFor(mode); },
            .requireOnline =
                [&online] {
                    if (!online) {
                        throw OfflineWriteBlockedException();
                    }
                },
            .drain = [this, &drains]() -> QCoro::Task<void> {
                ++drains;
                auto draining = queue->drainCore();
                co_await std::move(draining);
            } });
    const auto prepare = [&gate]() -> std::optional<bool> {
        try {
            return test::await(gate.prepare());
        } catch (const UserFacingException &e) {
            EXPECT_EQ(e.key(), QStringLiteral("zero_picker.sync_first"));
            return std::nullopt;
        }
    };

    // Offline-only: applied locally, no drain and no look at the connection.
    mode = SyncMode::offlineOnly;
    online = false;
    EXPECT_EQ(prepare(), false);
    EXPECT_EQ(drains, 0);

    mode = SyncMode::hybrid;
    EXPECT_THROW(prepare(), OfflineWriteBlockedException);
    EXPECT_EQ(drains, 0);
    online = true;

    // The activity log and notifications never hold it back.
    sql(QStringLiteral(
        "INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, http_method, "
        "status, "
        "created_at, updated_at) VALUES ('user_activity', '1', 'create', '{}', '/user-activities', 'POST', "
        "'failed', 1, 1), ('notification', '2', 'read', '{}', '/notifications/read', 'POST', 'failed', 1, "
        "1);"));
    EXPECT_EQ(prepare(), true);

    // A row held back in online-only mode goes first; then nothing waits.
    mode = SyncMode::onlineOnly;
    sql(QStringLiteral("INSERT INTO customers (id, name) VALUES (1000000001, 'Salma');"
                       "INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, "
                       "http_method, status, created_at, updated_at) VALUES ('customer', '1000000001', "
                       "'create', '{\"name\":\"Salma\"}', '/customers', 'POST', 'pending', 1, 1);"));
    EXPECT_EQ(prepare(), true);
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM pending_syncs WHERE entity_type = 'customer'")),
        QStringLiteral("0"));

    // A failed invoice still waits for the user: the operation must not overtake it.
    sql(QStringLiteral("INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, "
                       "http_method, status, created_at, updated_at) VALUES ('invoice', 'inv-a', 'create', "
                       "'{}', '/invoices', 'POST', 'failed', 1, 1);"));
    EXPECT_EQ(prepare(), std::nullopt);
}

TEST_F(ServerFirstTest, ConnectivityDrainsSendRowsHeldInOnlineOnlyMode)
{
    mode = SyncMode::onlineOnly;
    queue->setAutoSync([this] { return strategyFor(mode)->autoSync(); });
    sql(QStringLiteral("INSERT INTO customers (id, name) VALUES (1000000001, 'Salma');"
                       "INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, "
                       "http_method, status, created_at, updated_at) VALUES ('customer', '1000000001', "
                       "'create', '{\"name\":\"Salma\"}', '/customers', 'POST', 'pending', 1, 1);"));
    test::await(queue->drainQueue());
    EXPECT_EQ(outbox(), QStringLiteral("pending"));

    OnlineOnlyAwareDrain drain(
        *queue, [this]() -> std::shared_ptr<const SyncStrategy> { return strategyFor(mode); });
    test::await(drain.drainQueue());
    EXPECT_EQ(outbox(), QStringLiteral("null"));

    // Offline-only keeps its rows.
    mode = SyncMode::offlineOnly;
    sql(QStringLiteral("INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, "
                       "http_method, status, created_at, updated_at) VALUES ('customer', '5', 'update', "
                       "'{}', '/customers', 'PUT', 'pending', 1, 1);"));
    test::await(drain.drainQueue());
    EXPECT_EQ(outbox(), QStringLiteral("pending"));
}

TEST_F(ServerFirstTest, RefusedOnlineOnlyCreateTakesTheRecordAndItsRowBack)
{
    mode = SyncMode::onlineOnly;
    const auto create = [this](qint64 id) {
        db::AppDatabase *db = database.get();
        return writer->writeThenEnqueue<qint64>(
            [db, id] {
                db->connection().execute(
                    QStringLiteral("INSERT INTO customers (id, name) VALUES (?, 'Salma')"), { id });
                return id;
            },
            [db](const qint64 &customer) {
                return db->syncDao().enqueue(QStringLiteral("/customers"), QStringLiteral("customer"),
                    QStringLiteral("POST"), customer, QStringLiteral("create"),
                    QStringLiteral(R"({"name":"Salma"})"));
            });
    };
    server::FaultRule refuse;
    refuse.status = 422;
    refuse.path = QStringLiteral("/customers");
    refuse.count = 1;
    api->faults().add(refuse);
    EXPECT_THROW(std::rethrow_exception(attempt(create(1000000001))), OnlineWriteFailedException);
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM customers")), QStringLiteral("0"));
    EXPECT_EQ(outbox(), QStringLiteral("null"));

    // Accepted: the record stands under the server's id.
    EXPECT_FALSE(attempt(create(1000000002)));
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(id) FROM customers")), QStringLiteral("1"));
    EXPECT_EQ(outbox(), QStringLiteral("null"));
}

TEST_F(ServerFirstTest, CompanyWipeRequestLeavesNoRowWhateverItsAnswer)
{
    QueueServerFirstChannel channel(*database, *queue);
    const ServerFirstRequest wipe { .httpMethod = QStringLiteral("DELETE"),
        .endpoint = QStringLiteral("/company/data"),
        .entityType = QStringLiteral("company_data"),
        .localId = QStringLiteral("all"),
        .operation = QStringLiteral("delete_all"),
        .payload = QStringLiteral("{}") };
    const auto send = [&]() -> std::exception_ptr {
        try {
            test::await(channel.send(wipe));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    };

    server::FaultRule forbid;
    forbid.status = 403;
    forbid.path = QStringLiteral("/company/data");
    forbid.count = 1;
    api->faults().add(forbid);
    EXPECT_THROW(std::rethrow_exception(send()), ForbiddenException);
    EXPECT_EQ(outbox(), QStringLiteral("null"));

    server::FaultRule drop;
    drop.kind = server::FaultRule::Kind::DropAfterCommit;
    drop.path = QStringLiteral("/company/data");
    api->faults().add(drop);
    EXPECT_TRUE(send());
    EXPECT_EQ(outbox(), QStringLiteral("null"));

    api->faults().clear();
    EXPECT_FALSE(send());
    EXPECT_EQ(outbox(), QStringLiteral("null"));
}

} // namespace server_first_test
} // namespace
} // namespace korvo::sync
