#include "database/connection/connection.h"
#include "database/tables/sync_tables.h"
#include "support/temp_files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace korvo::db;

class SyncTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection.open();
        connection.executeScript(outbox.createTableSql());
        connection.executeScript(metadata.createTableSql());
    }

    PendingSyncsCompanion request(const QString &localId) const
    {
        const QDateTime now = QDateTime::currentDateTime();
        return PendingSyncsCompanion::insert(QStringLiteral("customer"), localId, QStringLiteral("create"),
            QStringLiteral("{}"), QStringLiteral("/customers"), QStringLiteral("POST"), now, now);
    }

    korvo::test::TempFolder folder;
    Connection connection { folder.path(QStringLiteral("sync.sqlite")) };
    PendingSyncsTable outbox;
    SyncMetadataTable metadata;
};

TEST_F(SyncTables, StoredSchema)
{
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'pending_syncs'")),
        SqlValue(QStringLiteral("CREATE TABLE \"pending_syncs\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
                                "AUTOINCREMENT, \"entity_type\" "
                                "TEXT NOT NULL, \"local_id\" TEXT NOT NULL, \"server_id\" TEXT NULL, "
                                "\"operation\" TEXT NOT NULL, "
                                "\"payload\" TEXT NOT NULL, \"endpoint\" TEXT NOT NULL, \"http_method\" TEXT "
                                "NOT NULL, \"status\" "
                                "TEXT NOT NULL DEFAULT 'pending', \"retry_count\" INTEGER NOT NULL DEFAULT "
                                "0, \"last_error\" TEXT "
                                "NULL, \"created_at\" INTEGER NOT NULL, \"updated_at\" INTEGER NOT NULL)")));
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'sync_metadata'")),
        SqlValue(QStringLiteral("CREATE TABLE \"sync_metadata\" (\"entity_type\" TEXT NOT NULL, "
                                "\"last_synced_at\" INTEGER NOT NULL, \"sync_version\" INTEGER NOT NULL "
                                "DEFAULT 0, PRIMARY KEY (\"entity_type\"))")));
    EXPECT_TRUE(SyncMetadataCompanion::insert(QStringLiteral("customers"), QDateTime::currentDateTime())
                    .toString()
                    .endsWith(QStringLiteral("rowid: Value.absent())")));
}

TEST_F(SyncTables, OutboxIdsAreNeverReusedAndDefaultsApply)
{
    const qint64 first = outbox.insert(connection, request(QStringLiteral("1000000001")));
    const qint64 second = outbox.insert(connection, request(QStringLiteral("1000000002")));
    outbox.deleteWhere(connection, QStringLiteral("id = ?"), { second });
    EXPECT_GT(outbox.insert(connection, request(QStringLiteral("1000000003"))), second);
    const PendingSync row = outbox.select(connection, QStringLiteral("WHERE id = ?"), { first }).front();
    EXPECT_EQ(row.status, QStringLiteral("pending"));
    EXPECT_EQ(row.retryCount, 0);
    EXPECT_FALSE(row.lastError.has_value());

    // A missing required column names its field.
    try {
        outbox.insert(connection, PendingSyncsCompanion { .entityType = "x" });
        FAIL();
    } catch (const InvalidDataException &e) {
        ASSERT_EQ(e.failures().size(), 7U);
        EXPECT_EQ(e.failures().front().field, QStringLiteral("localId"));
    }

    // lastError set to none writes NULL; left absent keeps the text.
    outbox.update(connection, PendingSyncsCompanion { .lastError = "timeout" });
    outbox.update(connection, PendingSyncsCompanion { .status = "failed" });
    EXPECT_EQ(outbox.select(connection, QStringLiteral("WHERE id = ?"), { first }).front().lastError,
        QStringLiteral("timeout"));
    outbox.update(connection, PendingSyncsCompanion { .lastError = std::nullopt });
    EXPECT_FALSE(
        outbox.select(connection, QStringLiteral("WHERE id = ?"), { first }).front().lastError.has_value());
}

TEST_F(SyncTables, JsonRoundTripAndRewoundWatermark)
{
    outbox.insert(connection, request(QStringLiteral("17")).copyWith({ .serverId = "245" }));
    const PendingSync row = outbox.select(connection).front();
    const auto json = row.toJson();
    EXPECT_EQ(json["createdAt"].get<qint64>() % 1000, 0);
    const auto back = pendingSyncFromJson(json);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, row);
    EXPECT_FALSE(back->lastError.has_value());
    EXPECT_EQ(pendingSyncFromJson(nlohmann::ordered_json::parse(R"({"id": 1})")), std::nullopt);

    const QDateTime rewound = QDateTime::fromMSecsSinceEpoch(1000);
    metadata.insertOrUpdate(connection, SyncMetadataCompanion::insert(QStringLiteral("customers"), rewound));
    metadata.insertOrUpdate(connection,
        SyncMetadataCompanion::insert(QStringLiteral("customers"), rewound).copyWith({ .syncVersion = 4 }));
    const auto rows = metadata.select(connection);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows.front().lastSyncedAt.toMSecsSinceEpoch(), 1000);
    EXPECT_EQ(rows.front().syncVersion, 4);
}

} // namespace
