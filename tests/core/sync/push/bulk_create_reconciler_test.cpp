#include "core/sync/push/bulk_create_reconciler.h"
#include "queue_server_fixture.h"

namespace korvo::sync {
namespace {
namespace bulk_create_reconciler_test {

using Json = nlohmann::ordered_json;

Json keptBody(int statusCode, const Json &response)
{
    return Json { { "data", { { "status_code", statusCode }, { "response", response } } } };
}

TEST(KeptAnswerTest, ReadsTheServersKeptAnswer)
{
    using State = KeptAnswer::State;
    const Json chunk { { "data", Json::array({ { { "id", 10 } }, { { "id", 12 } }, { { "id", 14 } } }) },
        { "errors",
            Json::array({ { { "index", 1 } }, { { "index", 3 } }, "noise", { { "index", "2" } } }) } };
    struct Case {
        const char *name;
        int status;
        std::optional<Json> body;
        State state;
    };
    const Case cases[] = {
        { "404", 404, std::nullopt, State::none },
        { "202", 202, keptBody(200, chunk), State::waiting },
        { "503", 503, std::nullopt, State::waiting },
        { "kept refusal", 200, keptBody(422, chunk), State::none },
        { "kept response not an object", 200, keptBody(200, Json::array()), State::none },
        { "kept", 200, keptBody(200, chunk), State::kept },
        // Not the kept-answer resource at all: nothing is known of the chunk yet.
        { "2xx without JSON", 200, std::nullopt, State::waiting },
        { "2xx without its data", 200, Json { { "message", "ok" } }, State::waiting },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int(KeptAnswer::from(c.status, c.body).state), int(c.state));
    }

    // Five items, 1 and 3 refused: the three created objects belong to 0, 2 and 4.
    const KeptAnswer kept = KeptAnswer::from(200, keptBody(200, chunk));
    const std::pair<qint64, std::optional<int>> places[] = { { 0, 10 }, { 1, std::nullopt }, { 2, 12 },
        { 3, std::nullopt }, { 4, 14 }, { 5, std::nullopt }, { -1, std::nullopt } };
    for (const auto &[position, id] : places) {
        SCOPED_TRACE(position);
        const auto created = kept.createdAt(position);
        ASSERT_EQ(created.has_value(), id.has_value());
        if (id) {
            EXPECT_EQ((*created)["id"], *id);
        }
    }

    EXPECT_THROW(
        KeptAnswer::from(200, keptBody(200, Json { { "data", Json::object() } })), std::invalid_argument);
    EXPECT_THROW(KeptAnswer::from(200, keptBody(200, Json { { "errors", "none" } })), std::invalid_argument);
}

class BulkCreateReconcilerTest : public test_support::QueueServerFixture {
protected:
    qint64 addVariation(qint64 id, const char *name, const QString &key, const Json &index)
    {
        sql(QStringLiteral("INSERT INTO product_variations (id, product_id, name) VALUES (%1, 12, '%2')")
                .arg(id)
                .arg(QString::fromLatin1(name)));
        Json payload { { "product_id", 12 }, { "name", name }, { "_q_bulk_key", key.toStdString() },
            { "_q_bulk_index", index } };
        return addRow(QStringLiteral("product_variation"), QString::number(id), QStringLiteral("create"),
            QStringLiteral("/product-variations"), QString::fromStdString(payload.dump()));
    }
    int posts() const
    {
        int n = 0;
        for (const auto &request : scripted.requests()) {
            n += request.method == "POST";
        }
        return n;
    }
};

// A chunk whose answer was lost: what it created is adopted, what it refused goes alone, and a
// chunk the server never saw is sent item by item; nothing is created twice.
TEST_F(BulkCreateReconcilerTest, ItemsOfALostChunkAreAdoptedOrSentAloneByTheKeptAnswer)
{
    const Json items = Json::array({ { { "product_id", 12 }, { "name", "Red" } }, "not a record",
        { { "product_id", 12 }, { "name", "Blue" } } });
    const auto [status, answer] = apiCall(
        "POST", QStringLiteral("/product-variations/bulk"), Json { { "variations", items } }, "chunk-1");
    ASSERT_EQ(status, 200) << answer.dump();
    const qint64 red = answer["data"][0]["id"].get<qint64>();
    const qint64 blue = answer["data"][1]["id"].get<qint64>();

    addVariation(-1, "Red", QStringLiteral("chunk-1"), 0);
    addVariation(-2, "Green", QStringLiteral("chunk-1"), 1);
    addVariation(-3, "Blue", QStringLiteral("chunk-1"), 2);
    addVariation(-4, "Black", QStringLiteral("never-sent"), 0);
    addVariation(-5, "White", QStringLiteral("chunk-1"), "2");
    // The first drain's sends fail: what was to go alone has lost its chunk keys.
    addFault(server::FaultRule::Kind::Status, "POST", QStringLiteral("/product-variations"), 500);
    test::await(queue->drainCore());
    EXPECT_EQ(
        rows(QStringLiteral("SELECT local_id, instr(payload, '_q_bulk') FROM pending_syncs ORDER BY id")),
        (QStringList { "-2|0", "-4|0", "-5|0" }));

    api->faults().clear();
    sql(QStringLiteral("UPDATE pending_syncs SET retry_count = 0"));
    test::await(queue->drainCore());

    EXPECT_TRUE(outbox().empty());
    EXPECT_EQ(queue->state().status(), SyncStatus::idle);
    const Json onServer = serverList(QStringLiteral("/product-variations"));
    QStringList names;
    for (const Json &v : onServer) {
        names.append(QString::fromStdString(v["name"].get<std::string>()));
        EXPECT_FALSE(v.contains("_q_bulk_key")) << v.dump();
        EXPECT_FALSE(v.contains("_q_bulk_index")) << v.dump();
    }
    names.sort();
    EXPECT_EQ(names, (QStringList { "Black", "Blue", "Green", "Red", "White" }));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT count(*) FROM product_variations WHERE id < 0")), QStringList { "0" });
    EXPECT_TRUE(promoted.contains(QStringLiteral("product_variation:-1→%1").arg(red)));
    EXPECT_TRUE(promoted.contains(QStringLiteral("product_variation:-3→%1").arg(blue)));
}

TEST_F(BulkCreateReconcilerTest, ChunkStillWorkedOnWaitsAndIsAskedOncePerDrain)
{
    int asked = 0;
    script = [&](const test::ScriptedHttpServer::Request &request) {
        if (request.target.contains("/idempotency-keys/chunk%2F2")) {
            ++asked;
            return jsonAnswer(202, Json::object());
        }
        return jsonAnswer(500, Json::object());
    };
    const qint64 first = addVariation(-1, "Red", QStringLiteral("chunk/2"), 0);
    const qint64 second = addVariation(-2, "Blue", QStringLiteral("chunk/2"), 1);
    test::await(scriptedQueue->drainCore());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(posts(), 0);
    for (const qint64 id : { first, second }) {
        const auto row = outboxRow(id);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->status, u"pending");
        EXPECT_TRUE(row->payload.contains(QStringLiteral("_q_bulk_key")));
    }
    test::await(scriptedQueue->drainCore());
    EXPECT_EQ(asked, 2);
}

TEST_F(BulkCreateReconcilerTest, AdoptedProductTakesTheServersSku)
{
    sql(QStringLiteral("INSERT INTO products (id, name, sku) VALUES (-9, 'Tea', NULL)"));
    const qint64 id = addRow(QStringLiteral("product"), QStringLiteral("-9"), QStringLiteral("create"),
        QStringLiteral("/products"),
        QStringLiteral(R"({"name":"Tea","_q_bulk_key":"p-1","_q_bulk_index":0})"));
    script = [](const test::ScriptedHttpServer::Request &) {
        return jsonAnswer(200,
            keptBody(200, Json { { "data", Json::array({ { { "id", 501 }, { "sku", "SKU-501" } } }) } }));
    };
    test::await(scriptedQueue->drainCore());
    EXPECT_FALSE(outboxRow(id));
    EXPECT_EQ(posts(), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT id, sku FROM products")), QStringList { "501|SKU-501" });
}

} // namespace bulk_create_reconciler_test
} // namespace
} // namespace korvo::sync

namespace korvo::sync {
namespace {
namespace bulk_create_reconciler_test {

// A kept answer the device cannot read fails that row's turn only: the row is struck and waits.
TEST_F(BulkCreateReconcilerTest, UnreadableKeptAnswerStrikesTheRowAndTheDrainGoesOn)
{
    sql(QStringLiteral("INSERT INTO customers (id, name) VALUES (1000000001, 'Salma')"));
    const qint64 id = addVariation(-1, "Red", QStringLiteral("chunk-3"), 0);
    const qint64 after = addRow(QStringLiteral("customer"), QStringLiteral("1000000001"),
        QStringLiteral("create"), QStringLiteral("/customers"), QStringLiteral(R"({"name":"Salma"})"));
    script = [](const test::ScriptedHttpServer::Request &request) {
        if (request.method == "GET") {
            return jsonAnswer(200, keptBody(200, Json { { "data", Json::object() } }));
        }
        return jsonAnswer(201, Json { { "data", { { "id", 88 } } } });
    };
    test::await(scriptedQueue->drainCore());
    const auto row = outboxRow(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->status, u"pending");
    EXPECT_EQ(row->retryCount, 1);
    EXPECT_EQ(posts(), 1);
    EXPECT_FALSE(outboxRow(after));
}

} // namespace bulk_create_reconciler_test
} // namespace
} // namespace korvo::sync
