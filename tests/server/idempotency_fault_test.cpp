#include "server_fixture.h"

namespace korvo::server::testing {
namespace {
namespace idempotency_fault_test_impl {

QList<QPair<QByteArray, QByteArray>> keyed(const QByteArray &key)
{
    return { { "Idempotency-Key", key } };
}

} // namespace idempotency_fault_test_impl

using idempotency_fault_test_impl::keyed;

class IdempotencyTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        signIn();
    }
    size_t customerCount() { return call("GET", QStringLiteral("/customers")).data()["data"].size(); }
    void addFault(const Json &rule)
    {
        ASSERT_EQ(call("POST", QStringLiteral("/__test/faults"), rule).status, 201);
    }
};

TEST_F(IdempotencyTest, RetryWithTheSameKeyReplaysTheFirstAnswer)
{
    const Reply first
        = call("POST", QStringLiteral("/customers"), { { "name", "Ann" } }, keyed("57-1765792800000"));
    ASSERT_EQ(first.status, 201);
    EXPECT_TRUE(first.header("Idempotent-Replayed").isEmpty());
    advance(30);
    // The retry's body may differ (ids promoted meanwhile); the key decides.
    const Reply retry
        = call("POST", QStringLiteral("/customers"), { { "name", "Ann B." } }, keyed("57-1765792800000"));
    EXPECT_EQ(retry.status, 201);
    EXPECT_EQ(retry.body, first.body);
    EXPECT_EQ(retry.header("Idempotent-Replayed"), "true");
    EXPECT_EQ(customerCount(), 1u);
    // Another key is another request.
    EXPECT_NE(call("POST", QStringLiteral("/customers"), { { "name", "Ann" } }, keyed("58-1765792800000"))
                  .data()["id"],
        first.data()["id"]);
}

TEST_F(IdempotencyTest, KeptAnswersAreReadBackPerDevice)
{
    EXPECT_EQ(call("GET", QStringLiteral("/auth/devices/me/idempotency-keys/bulk-unknown")).status, 404);
    const Reply created = call("POST", QStringLiteral("/customers"), { { "name", "Ann" } }, keyed("k/1 x"));
    ASSERT_EQ(created.status, 201);

    const Reply kept = call("GET", QStringLiteral("/auth/devices/me/idempotency-keys/k%2F1%20x"));
    ASSERT_EQ(kept.status, 200);
    EXPECT_EQ(kept.data()["status_code"], 201);
    EXPECT_EQ(kept.data()["response"], created.body);

    // The same key from another device is a request of its own.
    signIn(QStringLiteral("device-b"));
    EXPECT_EQ(call("GET", QStringLiteral("/auth/devices/me/idempotency-keys/k%2F1%20x")).status, 404);
    EXPECT_EQ(call("POST", QStringLiteral("/customers"), { { "name", "Ann" } }, keyed("k/1 x"))
                  .header("Idempotent-Replayed"),
        "");
    EXPECT_EQ(customerCount(), 2u);
}

TEST_F(IdempotencyTest, RefusalsAreNotKeptSoAMendedRetrySucceeds)
{
    ASSERT_EQ(
        call("POST", QStringLiteral("/customers"), { { "name", "Ann" }, { "phone", "0550" } }).status, 201);
    const Reply refused = call(
        "POST", QStringLiteral("/customers"), { { "name", "Bob" }, { "phone", "0550" } }, keyed("9-1"));
    EXPECT_EQ(refused.status, 422);
    EXPECT_TRUE(refused.body["errors"].contains("phone"));
    EXPECT_EQ(call("GET", QStringLiteral("/auth/devices/me/idempotency-keys/9-1")).status, 404);
    EXPECT_EQ(
        call("POST", QStringLiteral("/customers"), { { "name", "Bob" }, { "phone", "0660" } }, keyed("9-1"))
            .status,
        201);
}

TEST_F(IdempotencyTest, BulkChunkAnswerIsKeptWithCreatedItemsAndRefusedPositions)
{
    const Json chunk = { { "products",
        { { { "name", "A" }, { "sku", "S-A" } }, { { "name", "dup" }, { "sku", "DEMO-001" } },
            { { "name", "B" }, { "sku", "S-B" } }, "not an object" } } };
    const Reply answer = call("POST", QStringLiteral("/products/bulk"), chunk, keyed("bulk-7"));
    ASSERT_EQ(answer.status, 200);
    ASSERT_EQ(answer.data().size(), 2u);
    EXPECT_EQ(answer.data()[1]["sku"], "S-B");
    ASSERT_EQ(answer.body["errors"].size(), 2u);
    EXPECT_EQ(answer.body["errors"][0]["index"], 1);
    EXPECT_TRUE(answer.body["errors"][0]["errors"].contains("sku"));
    EXPECT_EQ(answer.body["errors"][1]["index"], 3);

    const Reply kept = call("GET", QStringLiteral("/auth/devices/me/idempotency-keys/bulk-7"));
    EXPECT_EQ(kept.data()["status_code"], 200);
    EXPECT_EQ(kept.data()["response"]["data"], answer.data());
    EXPECT_EQ(kept.data()["response"]["errors"], answer.body["errors"]);
    // A retried chunk creates nothing more.
    call("POST", QStringLiteral("/products/bulk"), chunk, keyed("bulk-7"));
    EXPECT_EQ(call("GET", QStringLiteral("/products")).data()["total"], 5);
}

TEST_F(IdempotencyTest, ConnectionDroppedAfterCommitLeavesTheWriteForTheRetryToFind)
{
    // Until cleared: the client resends by itself after a drop, and each resend is dropped too.
    addFault({ { "fault", "drop_after_commit" }, { "path", "/customers" }, { "method", "POST" } });
    const Reply lost = call("POST", QStringLiteral("/customers"), { { "name", "Ann" } }, keyed("3-1"));
    EXPECT_EQ(lost.status, 0);
    EXPECT_NE(lost.error, QNetworkReply::NoError);
    EXPECT_EQ(call("DELETE", QStringLiteral("/__test/faults")).status, 200);
    EXPECT_EQ(customerCount(), 1u);

    const Reply kept = call("GET", QStringLiteral("/auth/devices/me/idempotency-keys/3-1"));
    EXPECT_EQ(kept.data()["status_code"], 201);
    const Reply retry = call("POST", QStringLiteral("/customers"), { { "name", "Ann" } }, keyed("3-1"));
    EXPECT_EQ(retry.status, 201);
    EXPECT_EQ(retry.data()["id"], kept.data()["response"]["data"]["id"]);
    EXPECT_EQ(customerCount(), 1u);
}

TEST_F(IdempotencyTest, InjectedStatusAnswersWithoutTouchingTheStoreForTheNextNRequests)
{
    addFault({ { "fault", "status" }, { "path", "/customers*" }, { "count", 2 }, { "status", 503 },
        { "headers", { { "Retry-After", "5" } } } });
    for (int i = 0; i < 2; ++i) {
        const Reply r = call("POST", QStringLiteral("/customers"), { { "name", "Ann" } }, keyed("4-1"));
        EXPECT_EQ(r.status, 503);
        EXPECT_EQ(r.header("retry-after"), "5");
        EXPECT_EQ(r.body["success"], false);
    }
    EXPECT_EQ(call("GET", QStringLiteral("/auth/devices/me/idempotency-keys/4-1")).status, 404);
    EXPECT_EQ(call("POST", QStringLiteral("/customers"), { { "name", "Ann" } }, keyed("4-1")).status, 201);
    EXPECT_EQ(customerCount(), 1u);
    // Other paths were never hit.
    addFault({ { "fault", "status" }, { "path", "/invoices" }, { "status", 500 } });
    EXPECT_EQ(call("GET", QStringLiteral("/units")).status, 200);
    EXPECT_EQ(call("GET", QStringLiteral("/invoices")).status, 500);
    EXPECT_EQ(call("GET", QStringLiteral("/invoices")).status, 500); // no count: until cleared
    EXPECT_EQ(call("DELETE", QStringLiteral("/__test/faults")).status, 200);
    EXPECT_EQ(call("GET", QStringLiteral("/invoices")).status, 200);
}

TEST_F(IdempotencyTest, DelayAndDropBeforeHandling)
{
    addFault({ { "fault", "delay" }, { "path", "/units" }, { "count", 1 }, { "delay_ms", 300 } });
    const Reply slow = call("GET", QStringLiteral("/units"));
    EXPECT_EQ(slow.status, 200);
    EXPECT_GE(slow.elapsedMs, 280);

    // The client resends by itself after a connection closed without an answer, so the drop
    // stays until cleared.
    addFault({ { "fault", "drop" }, { "method", "POST" } });
    const Reply dropped = call("POST", QStringLiteral("/customers"), { { "name", "Ann" } }, keyed("6-1"));
    EXPECT_EQ(dropped.status, 0);
    EXPECT_NE(dropped.error, QNetworkReply::NoError);
    EXPECT_EQ(call("DELETE", QStringLiteral("/__test/faults")).status, 200);
    EXPECT_EQ(customerCount(), 0u);
}

TEST_F(IdempotencyTest, ControlEndpointRefusesBadRulesAndExistsOnlyInTestMode)
{
    for (const Json &bad :
        { Json { { "fault", "explode" } }, Json { { "fault", "status" }, { "status", 99 } },
            Json { { "fault", "delay" }, { "delay_ms", -1 } },
            Json { { "fault", "status" }, { "count", 0 } } }) {
        EXPECT_EQ(call("POST", QStringLiteral("/__test/faults"), bad).status, 422) << bad.dump();
    }
    startServer(ServerOptions {});
    EXPECT_EQ(call("POST", QStringLiteral("/__test/faults"), { { "fault", "status" } }).status, 404);
    EXPECT_EQ(m_server->faults().size(), 0);
}

} // namespace
} // namespace korvo::server::testing
