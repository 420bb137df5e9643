#include "core/network/remote_failures.h"
#include "queue_server_fixture.h"

namespace korvo::sync {
namespace {
namespace idempotency_faults_test {

using Json = nlohmann::ordered_json;

// The server commits a write and the connection drops before its answer; the retry carries the
// same key, so the server replays its answer instead of applying the write again.
class IdempotencyFaultsTest : public test_support::QueueServerFixture {
protected:
    static constexpr qint64 kLocal = 1000000001;

    IdempotencyFaultsTest()
    {
        sql(QStringLiteral("INSERT INTO customers (id, name) VALUES (%1, 'Salma')").arg(kLocal));
    }

    qint64 queueCustomerCreate(const QString &status)
    {
        return addRow(QStringLiteral("customer"), QString::number(kLocal), QStringLiteral("create"),
            QStringLiteral("/customers"), QStringLiteral(R"({"name":"Salma","phone":"0551234"})"), status);
    }
    Json salmasOnServer()
    {
        return serverList(QStringLiteral("/customers"), QStringLiteral("&phone=0551234"));
    }
    void dropAfterCommit()
    {
        addFault(server::FaultRule::Kind::DropAfterCommit, "POST", QStringLiteral("/customers"));
    }
};

TEST_F(IdempotencyFaultsTest, CreateWhoseAnswerWasLostIsNotCreatedTwiceByTheNextDrain)
{
    const qint64 create = queueCustomerCreate(QStringLiteral("pending"));
    const qint64 update = addRow(QStringLiteral("customer"), QString::number(kLocal),
        QStringLiteral("update"), QStringLiteral("/customers"), QStringLiteral(R"({"name":"Salma B."})"));
    dropAfterCommit();
    test::await(queue->drainCore());
    EXPECT_EQ(queue->state().status(), SyncStatus::offline);
    ASSERT_EQ(salmasOnServer().size(), 1u);
    // The drain folded the update into its unsent create before sending; the device does not
    // know the server took it, so the create waits and the local id stands.
    EXPECT_EQ(outboxRow(create)->status, u"pending");
    EXPECT_FALSE(outboxRow(update));
    EXPECT_EQ(salmasOnServer()[0]["name"], "Salma B.");
    EXPECT_TRUE(promoted.isEmpty());

    api->faults().clear();
    test::await(queue->drainCore());
    EXPECT_EQ(queue->state().status(), SyncStatus::idle);
    EXPECT_TRUE(outbox().empty());
    const Json onServer = salmasOnServer();
    ASSERT_EQ(onServer.size(), 1u);
    EXPECT_EQ(onServer[0]["name"], "Salma B.");
    const QString serverId = QString::number(onServer[0]["id"].get<qint64>());
    EXPECT_EQ(rows(QStringLiteral("SELECT id, name FROM customers")),
        QStringList { serverId + QStringLiteral("|Salma") });
    EXPECT_EQ(promoted, QStringList { QStringLiteral("customer:%1→%2").arg(kLocal).arg(serverId) });
}

TEST_F(IdempotencyFaultsTest, OnlineOnlyWriteLeftNotConfirmedIsReplayedByItsRetry)
{
    // The writer committed the customer with its request marked as being sent.
    const qint64 id = queueCustomerCreate(QStringLiteral("pushing"));
    dropAfterCommit();
    EXPECT_THROW(test::await(queue->pushPendingNow(id)), NoInternetException);
    const auto unconfirmed = outboxRow(id);
    ASSERT_TRUE(unconfirmed);
    EXPECT_EQ(unconfirmed->status, u"failed");
    EXPECT_TRUE(unconfirmed->lastError->startsWith(QStringLiteral("Not confirmed: ")));
    ASSERT_EQ(salmasOnServer().size(), 1u);
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM customers")), QStringList { QString::number(kLocal) });

    // The user's retry sends the row again with its key.
    api->faults().clear();
    EXPECT_TRUE(test::await(queue->flushForModeTransition()));
    EXPECT_TRUE(outbox().empty());
    const Json onServer = salmasOnServer();
    ASSERT_EQ(onServer.size(), 1u);
    const QString serverId = QString::number(onServer[0]["id"].get<qint64>());
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM customers")), QStringList { serverId });
    EXPECT_EQ(promoted, QStringList { QStringLiteral("customer:%1→%2").arg(kLocal).arg(serverId) });
}

} // namespace idempotency_faults_test
} // namespace
} // namespace korvo::sync
