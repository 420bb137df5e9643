#include "sync_dao_fixture.h"

namespace {

using namespace korvo;
using korvo::test::SyncDaoTest;

using SyncWatermarks = SyncDaoTest;

TEST_F(SyncWatermarks, WatermarkIsStoredToTheSecondAndKeepsTheStamp)
{
    EXPECT_FALSE(inDb([](db::SyncDao &dao) { return dao.getLastSynced(QStringLiteral("customers")); }));

    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1780000123456);
    inDb([&](db::SyncDao &dao) { dao.setLastSynced(QStringLiteral("customers"), at); });
    EXPECT_EQ(inDb([](db::SyncDao &dao) { return dao.getLastSynced(QStringLiteral("customers")); }),
        QDateTime::fromMSecsSinceEpoch(1780000123000));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT sync_version FROM sync_metadata WHERE entity_type = 'customers'")),
        db::SqlValue(qint64(0)));

    // A stamp survives later watermarks.
    EXPECT_EQ(inDb([](db::SyncDao &dao) { return dao.keepChangeStamp(QStringLiteral("customers"), 42); }), 1);
    inDb([&](db::SyncDao &dao) { dao.setLastSynced(QStringLiteral("customers"), at.addSecs(60)); });
    EXPECT_EQ(inDb([](db::SyncDao &dao) { return dao.changeStamps(); }),
        (QHash<QString, qint64> { { QStringLiteral("customers"), 42 } }));

    // No row is made for a stamp alone, and stamps of 0 are not listed.
    EXPECT_EQ(inDb([](db::SyncDao &dao) { return dao.keepChangeStamp(QStringLiteral("products"), 7); }), 0);
    inDb([&](db::SyncDao &dao) { dao.setLastSynced(QStringLiteral("units"), at); });
    EXPECT_EQ(inDb([](db::SyncDao &dao) { return dao.changeStamps(); }).size(), 1);
}

TEST_F(SyncWatermarks, PullKeysOfEntityTypes)
{
    const std::pair<const char *, const char *> cases[] = {
        { "customer", "customers" },
        { "category", "categories" },
        { "inventory_closing", "inventory_closing" },
        { "van_day", "van_days" },
        { "customer_type", "customer_types" },
        { "exchange_rate", "exchange_rates" },
        { "notifications", "notifications" },
        { "customers", "customers" },
    };
    for (const auto &[entity, key] : cases) {
        EXPECT_EQ(db::SyncDao::pullKeyFor(QString::fromLatin1(entity)), QString::fromLatin1(key)) << entity;
    }

    const QDateTime at = QDateTime::fromSecsSinceEpoch(1780000000);
    inDb([&](db::SyncDao &dao) {
        dao.setLastSynced(QStringLiteral("van_days"), at);
        dao.forgetPullWatermark(QStringLiteral("van_day"));
        dao.forgetPullWatermark(QStringLiteral("notifications"));
    });
    const auto vanDays = inDb([](db::SyncDao &dao) { return dao.getLastSynced(QStringLiteral("van_days")); });
    EXPECT_EQ(vanDays->toMSecsSinceEpoch(), 1000);
    EXPECT_TRUE(db::SyncDao::isRewound(*vanDays));
    EXPECT_FALSE(db::SyncDao::isRewound(vanDays->addSecs(1)));
    EXPECT_EQ(scalar(QStringLiteral(
                  "SELECT last_synced_at FROM sync_metadata WHERE entity_type = 'notifications'")),
        db::SqlValue(qint64(1)));
}

TEST_F(SyncWatermarks, NewestWatermarkLeavesOutMarkersAndRewoundLists)
{
    EXPECT_FALSE(inDb([](db::SyncDao &dao) { return dao.getLastSyncedAny(); }));
    const QDateTime older = QDateTime::fromSecsSinceEpoch(1780000000);
    inDb([&](db::SyncDao &dao) {
        dao.setLastSynced(QStringLiteral("customers"), older);
        dao.setLastSynced(QStringLiteral("products"), older.addSecs(100));
        dao.setQueueClearAt(older.addSecs(500));
    });
    EXPECT_EQ(inDb([](db::SyncDao &dao) { return dao.getLastSyncedAny(); }), older.addSecs(100));
    EXPECT_EQ(inDb([](db::SyncDao &dao) { return dao.getQueueClearAt(); }), older.addSecs(500));

    EXPECT_EQ(inDb([](db::SyncDao &dao) { return dao.clearAllSyncMetadata(); }), 2);
    EXPECT_FALSE(inDb([](db::SyncDao &dao) { return dao.getLastSyncedAny(); }));
    EXPECT_EQ(inDb([](db::SyncDao &dao) { return dao.getQueueClearAt(); }), older.addSecs(500));
}

TEST_F(SyncWatermarks, TombstoneRewindsRunOncePerFile)
{
    // Fresh file: only the two markers appear.
    inDb([](db::SyncDao &dao) { dao.rewindForTombstonesOnce(); });
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT group_concat(entity_type) FROM (SELECT entity_type FROM sync_metadata "
                              "ORDER BY entity_type)")),
        db::SqlValue(QStringLiteral("tombstones_rewound_v2,tombstones_rewound_v3")));

    // Done before: later watermarks are left alone, even after a full reset.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1780000000);
    inDb([&](db::SyncDao &dao) {
        dao.setLastSynced(QStringLiteral("customers"), at);
        dao.rewindForTombstonesOnce();
    });
    EXPECT_EQ(inDb([](db::SyncDao &dao) { return dao.getLastSynced(QStringLiteral("customers")); }), at);
    inDb([&](db::SyncDao &dao) {
        dao.clearAllSyncMetadata();
        dao.setLastSynced(QStringLiteral("customers"), at);
        dao.rewindForTombstonesOnce();
    });
    EXPECT_EQ(inDb([](db::SyncDao &dao) { return dao.getLastSynced(QStringLiteral("customers")); }), at);

    // On a file without the v3 marker only its lists go back.
    exec(QStringLiteral("DELETE FROM sync_metadata WHERE entity_type = 'tombstones_rewound_v3'"));
    inDb([&](db::SyncDao &dao) {
        dao.setLastSynced(QStringLiteral("shifts"), at);
        dao.rewindForTombstonesOnce();
    });
    EXPECT_TRUE(db::SyncDao::isRewound(
        *inDb([](db::SyncDao &dao) { return dao.getLastSynced(QStringLiteral("shifts")); })));
    EXPECT_EQ(inDb([](db::SyncDao &dao) { return dao.getLastSynced(QStringLiteral("customers")); }), at);
    EXPECT_FALSE(inDb([](db::SyncDao &dao) { return dao.getLastSynced(QStringLiteral("stocktakes")); }));
    EXPECT_EQ(
        inDb([](db::SyncDao &dao) { return dao.getLastSynced(QStringLiteral("tombstones_rewound_v3")); }),
        clock);
}

TEST_F(SyncWatermarks, WrittenSinceUsesTheDeviceClockOfTheWrite)
{
    const QDateTime pullStart = clock;
    EXPECT_FALSE(inDb(
        [&](db::SyncDao &dao) { return dao.watermarkWrittenSince(QStringLiteral("customers"), pullStart); }));
    clock = clock.addSecs(-10);
    // The watermark's own value (a server time far ahead) does not count, only when it was written.
    inDb([&](db::SyncDao &dao) { dao.setLastSynced(QStringLiteral("customers"), pullStart.addDays(1)); });
    EXPECT_FALSE(inDb(
        [&](db::SyncDao &dao) { return dao.watermarkWrittenSince(QStringLiteral("customers"), pullStart); }));
    clock = pullStart;
    inDb([&](db::SyncDao &dao) { dao.setLastSynced(QStringLiteral("customers"), pullStart.addDays(-1)); });
    EXPECT_TRUE(inDb(
        [&](db::SyncDao &dao) { return dao.watermarkWrittenSince(QStringLiteral("customers"), pullStart); }));
    EXPECT_FALSE(inDb(
        [&](db::SyncDao &dao) { return dao.watermarkWrittenSince(QStringLiteral("products"), pullStart); }));
}

TEST_F(SyncWatermarks, PullStartDropsPushNotesOlderThanAnHour)
{
    auto &memory = db->memory<db::SyncMemory>();
    memory.pushedAt.insert(QStringLiteral("customer:5"), clock.addSecs(-3601));
    memory.pushedAt.insert(QStringLiteral("stock:9"), clock.addSecs(-3600));
    memory.pushedAt.insert(QStringLiteral("customer:6"), clock.addSecs(-5));
    inDb([](db::SyncDao &dao) { dao.notePullStart(QStringLiteral("customers")); });
    EXPECT_EQ(memory.pullStarted.value(QStringLiteral("customers")), clock);
    QStringList kept = memory.pushedAt.keys();
    kept.sort();
    EXPECT_EQ(kept, (QStringList { QStringLiteral("customer:6"), QStringLiteral("stock:9") }));
}

} // namespace
