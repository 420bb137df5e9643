#include "core/sync/push/variation_temp_id_repair.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "queue_server_fixture.h"
#include "support/async.h"
#include "support/row_text.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvo::sync {
namespace {
namespace variation_temp_id_repair_test {

using Json = nlohmann::ordered_json;

class VariationTempIdRepairTest : public ::testing::Test {
protected:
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
    qint64 addRow(const QString &localId, const QString &operation, const QString &payload,
        const QString &status = QStringLiteral("pending"), int retries = 0)
    {
        db::PendingSyncsCompanion row = db::PendingSyncsCompanion::insert(QStringLiteral("product_variation"),
            localId, operation, payload, QStringLiteral("/product-variations"),
            operation == u"create" ? QStringLiteral("POST") : QStringLiteral("PUT"),
            QDateTime::currentDateTime(), QDateTime::currentDateTime());
        row.status = status;
        row.retryCount = retries;
        row.lastError = QStringLiteral("HTTP 404");
        row.serverId = localId;
        return run([&](db::Connection &c) { return database->pendingSyncs().insert(c, row); });
    }
    int repair()
    {
        return run([&](db::Connection &c) { return repairer.run(c); });
    }
    QStringList outbox()
    {
        return rows(QStringLiteral("SELECT local_id, operation, http_method, status, retry_count, last_error "
                                   "FROM pending_syncs ORDER BY id"));
    }

    test::TempFolder folder;
    std::unique_ptr<db::AppDatabase> database
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos.sqlite")));
    VariationTempIdRepair repairer { *database };
};

class VariationRepairDrainTest : public test_support::QueueServerFixture { };

TEST_F(VariationTempIdRepairTest, UpdatesOfAVariationNoLongerOnTheDeviceAreDropped)
{
    for (int i = 0; i < 3; ++i) {
        addRow(QStringLiteral("-7"), QStringLiteral("update"), QStringLiteral(R"({"name":"Red"})"),
            i == 1 ? QStringLiteral("failed") : QStringLiteral("pending"));
    }
    EXPECT_EQ(repair(), 3);
    EXPECT_EQ(outbox(), QStringList());
}

TEST_F(VariationTempIdRepairTest, RowsThatAreNotStuckAreLeftAlone)
{
    sql(QStringLiteral("INSERT INTO product_variations (id, product_id, name) VALUES (-7, 12, 'Red')"));
    struct Case {
        const char *name;
        const char *localId;
        const char *createStatus; // a create of the same id, or none
    };
    const Case cases[] = {
        { "create still queued", "-7", "pending" },
        { "create failed", "-7", "failed" },
        { "create being sent", "-7", "pushing" },
        { "not an integer", "abc", nullptr },
        { "a server id", "5", nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM pending_syncs"));
        if (c.createStatus) {
            addRow(QString::fromLatin1(c.localId), QStringLiteral("create"), QStringLiteral("{}"),
                QString::fromLatin1(c.createStatus));
        }
        addRow(QString::fromLatin1(c.localId), QStringLiteral("update"), QStringLiteral(R"({"name":"Red"})"),
            QStringLiteral("failed"), 5);
        const QStringList before = outbox();
        EXPECT_EQ(repair(), 0);
        EXPECT_EQ(outbox(), before);
    }
}

TEST_F(VariationTempIdRepairTest, VariationTheServerAlreadyHoldsTakesItsIdAndIsRetried)
{
    sql(QStringLiteral("INSERT INTO product_variations (id, product_id, name) VALUES (-7, 12, 'Red'), "
                       "(455, 12, 'Red'), (460, 12, 'Red'), (300, 13, 'Red');"));
    addRow(QStringLiteral("-7"), QStringLiteral("update"), QStringLiteral(R"({"selling_price":4.5})"),
        QStringLiteral("failed"), 5);
    addRow(QStringLiteral("-7"), QStringLiteral("update"), QStringLiteral(R"({"sku":"R-1"})"));
    EXPECT_EQ(repair(), 2);
    EXPECT_EQ(outbox(), (QStringList { "-7|update|PUT|pending|0|null", "-7|update|PUT|pending|0|null" }));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT server_id FROM pending_syncs")), QStringList { "455" });
    EXPECT_EQ(
        rows(QStringLiteral("SELECT count(*) FROM product_variations WHERE id = -7")), QStringList { "0" });

    // Failed again, they now name the server's variation: a later drain must not take them for
    // updates of a variation that is gone.
    sql(QStringLiteral("UPDATE pending_syncs SET status = 'failed', retry_count = 5"));
    EXPECT_EQ(repair(), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT count(*) FROM pending_syncs")), QStringList { "2" });
}

TEST_F(VariationTempIdRepairTest, WithoutACopyOnTheServerTheFirstUpdateBecomesTheCreate)
{
    const QDateTime made(QDate(2026, 11, 3), QTime(9, 30));
    sql(QStringLiteral(
        "INSERT INTO product_variations (id, product_id, name, created_at) VALUES (-7, 12, 'Red', %1), "
        "(-8, 12, 'Blue', %1);"
        "INSERT INTO product_stocks (product_id, warehouse_id, variation_id, quantity) VALUES "
        "(12, 3, -7, 5.5), (12, 4, -7, 9.0), (12, 3, 0, 20.0), (13, 3, -8, 7.0);")
            .arg(made.toSecsSinceEpoch()));
    struct Case {
        const char *name;
        const char *localId;
        const char *payload;
        Json quantity; // null: no "quantity" key
    };
    const Case cases[] = {
        { "its stock in the warehouse", "-7", R"({"name":"Red","warehouse_id":3})", 5.5 },
        { "warehouse as text", "-7", R"({"name":"Red","warehouse_id":"4"})", 9.0 },
        { "no stock there", "-8", R"({"name":"Blue","warehouse_id":3})", 0.0 },
        { "no warehouse", "-7", R"({"name":"Red","warehouse_id":null})", nullptr },
        { "its own quantity kept", "-7", R"({"name":"Red","warehouse_id":3,"quantity":2})", 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql(QStringLiteral("DELETE FROM pending_syncs"));
        addRow(QString::fromLatin1(c.localId), QStringLiteral("update"), QString::fromLatin1(c.payload),
            QStringLiteral("failed"), 5);
        addRow(QString::fromLatin1(c.localId), QStringLiteral("update"), QStringLiteral(R"({"sku":"X"})"),
            QStringLiteral("pending"), 2);
        EXPECT_EQ(repair(), 2);
        const QString id = QString::fromLatin1(c.localId);
        EXPECT_EQ(outbox(),
            (QStringList { id + QStringLiteral("|create|POST|pending|0|null"),
                id + QStringLiteral("|update|PUT|pending|0|null") }));
        EXPECT_EQ(rows(QStringLiteral("SELECT server_id, endpoint FROM pending_syncs ORDER BY id LIMIT 1")),
            QStringList { "null|/product-variations" });
        const Json body
            = Json::parse(rows(QStringLiteral("SELECT payload FROM pending_syncs ORDER BY id LIMIT 1"))
                              .front()
                              .toStdString());
        EXPECT_EQ(QDateTime::fromString(
                      QString::fromStdString(body["created_at"].get<std::string>()), Qt::ISODateWithMs),
            made);
        if (c.quantity.is_null()) {
            EXPECT_FALSE(body.contains("quantity")) << body.dump();
        } else {
            EXPECT_EQ(body["quantity"], c.quantity) << body.dump();
        }
    }

    // A first update that is not JSON: the group stays as it was.
    sql(QStringLiteral("DELETE FROM pending_syncs"));
    addRow(QStringLiteral("-7"), QStringLiteral("update"), QStringLiteral("{broken"),
        QStringLiteral("failed"), 5);
    EXPECT_EQ(repair(), 0);
    EXPECT_EQ(outbox(), QStringList { "-7|update|PUT|failed|5|HTTP 404" });
}

// The drain repairs before it sends: the new create goes first, then the update, by id.
TEST_F(VariationRepairDrainTest, DrainSendsTheRepairedCreateBeforeTheUpdates)
{
    sql(QStringLiteral("INSERT INTO product_variations (id, product_id, name) VALUES (-7, 12, 'Red')"));
    for (const char *payload :
        { R"({"product_id":12,"name":"Red","warehouse_id":null})", R"({"sku":"R-7"})" }) {
        addRow(QStringLiteral("product_variation"), QStringLiteral("-7"), QStringLiteral("update"),
            QStringLiteral("/product-variations"), QString::fromLatin1(payload), QStringLiteral("failed"));
    }
    sql(QStringLiteral("UPDATE pending_syncs SET retry_count = 5"));
    test::await(queue->drainCore());
    EXPECT_TRUE(outbox().empty());
    const Json onServer = serverList(QStringLiteral("/product-variations"));
    ASSERT_EQ(onServer.size(), 1u);
    EXPECT_EQ(onServer[0]["name"], "Red");
    EXPECT_EQ(onServer[0]["sku"], "R-7");
    EXPECT_EQ(rows(QStringLiteral("SELECT id FROM product_variations")),
        QStringList { QString::number(onServer[0]["id"].get<qint64>()) });
}

} // namespace variation_temp_id_repair_test
} // namespace
} // namespace korvo::sync
