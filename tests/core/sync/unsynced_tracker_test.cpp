#include "core/settings/preference_store.h"
#include "core/sync/sync_mode_store.h"
#include "core/sync/unsynced_tracker.h"
#include "database/daos/sync/sync_dao_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
namespace unsynced_tracker_test {

using korvo::sync::SyncMode;
using korvo::sync::SyncModeStore;
using korvo::sync::UnsyncedTracker;
using Ids = UnsyncedTracker::UnsyncedIds;

struct TrackerRig {
    korvo::MemoryPreferenceStore store;
    SyncModeStore modes { store };
    UnsyncedTracker::StrategySource strategy()
    {
        return [this]() -> std::shared_ptr<const korvo::sync::SyncStrategy> {
            return korvo::sync::strategyFor(modes.mode());
        };
    }
};

// A stream the test feeds by hand.
struct FakeStream {
    std::function<void(Ids)> deliver;
    std::weak_ptr<QObject> handle;
    UnsyncedTracker::WatchIds watch()
    {
        return [this](QObject *, std::function<void(Ids)> onIds) {
            deliver = std::move(onIds);
            auto h = std::make_shared<QObject>();
            handle = h;
            return h;
        };
    }
};

TEST(UnsyncedTracker, TheSameSetsInAnotherOrderNotifyOnce)
{
    TrackerRig rig;
    FakeStream stream;
    UnsyncedTracker tracker(rig.modes, stream.watch(), rig.strategy());
    QSignalSpy changed(&tracker, &UnsyncedTracker::changed);

    Ids first;
    first[QStringLiteral("customer")] = { QStringLiteral("-3"), QStringLiteral("12") };
    first[QStringLiteral("invoice")] = { QStringLiteral("a1") };
    Ids again;
    again[QStringLiteral("invoice")] = { QStringLiteral("a1") };
    again[QStringLiteral("customer")] = { QStringLiteral("12"), QStringLiteral("-3") };
    stream.deliver(first);
    stream.deliver(again);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_TRUE(tracker.isUnsynced(QStringLiteral("customer"), 12));
    EXPECT_TRUE(tracker.anyUnsynced(
        QStringLiteral("invoice"), QStringList { QStringLiteral("b2"), QStringLiteral("a1") }));
    EXPECT_FALSE(tracker.isUnsynced(QStringLiteral("supplier"), 12));
    EXPECT_FALSE(tracker.anyUnsynced(QStringLiteral("customer"), QList<qint64> { 5, 6 }));

    // One more id in one set is a change.
    again[QStringLiteral("customer")].insert(QStringLiteral("13"));
    stream.deliver(again);
    EXPECT_EQ(changed.size(), 2);
    // An entity type fewer is one too.
    stream.deliver(Ids { { QStringLiteral("customer"), again.value(QStringLiteral("customer")) } });
    EXPECT_EQ(changed.size(), 3);
    EXPECT_FALSE(tracker.isUnsynced(QStringLiteral("invoice"), QStringLiteral("a1")));
}

TEST(UnsyncedTracker, OfflineOnlyMarksNothingAndAModeChangeNotifies)
{
    TrackerRig rig;
    FakeStream stream;
    UnsyncedTracker tracker(rig.modes, stream.watch(), rig.strategy());
    stream.deliver(Ids { { QStringLiteral("customer"), { QStringLiteral("12") } } });
    QSignalSpy changed(&tracker, &UnsyncedTracker::changed);

    korvo::test::await(rig.modes.setMode(SyncMode::offlineOnly));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_FALSE(tracker.enabled());
    EXPECT_FALSE(tracker.isUnsynced(QStringLiteral("customer"), 12));
    EXPECT_FALSE(tracker.anyUnsynced(QStringLiteral("customer"), QStringList { QStringLiteral("12") }));

    korvo::test::await(rig.modes.setMode(SyncMode::onlineOnly));
    EXPECT_TRUE(tracker.isUnsynced(QStringLiteral("customer"), 12));

    tracker.dispose();
    EXPECT_TRUE(stream.handle.expired());
    korvo::test::await(rig.modes.setMode(SyncMode::hybrid));
    EXPECT_EQ(changed.size(), 2);
}

class UnsyncedTrackerOutboxTest : public korvo::test::SyncDbFixture { };

TEST_F(UnsyncedTrackerOutboxTest, FollowsTheOutboxFailedRowsIncluded)
{
    TrackerRig rig;
    korvo::db::SyncDao &outbox = dao();
    UnsyncedTracker tracker(
        rig.modes,
        [&outbox](QObject *context, std::function<void(Ids)> onIds) {
            return outbox.watchUnsyncedIds(context, std::move(onIds));
        },
        rig.strategy());
    QSignalSpy changed(&tracker, &UnsyncedTracker::changed);
    // A change may arrive while the write is awaited, before the spy waits.
    auto changes = [&](int count) {
        while (changed.size() < count && changed.wait(5000)) { }
        return changed.size();
    };

    const QDateTime at = QDateTime::currentDateTime();
    auto row = korvo::db::PendingSyncsCompanion::insert(QStringLiteral("customer"), QStringLiteral("-3"),
        QStringLiteral("create"), QStringLiteral("{}"), QStringLiteral("/customers"), QStringLiteral("POST"),
        at, at);
    row.status = QStringLiteral("failed");
    const qint64 id = queue(row);
    ASSERT_EQ(changes(1), 1);
    EXPECT_TRUE(tracker.isUnsynced(QStringLiteral("customer"), -3));

    exec(QStringLiteral("DELETE FROM pending_syncs WHERE id = ?"), { id });
    ASSERT_EQ(changes(2), 2);
    EXPECT_FALSE(tracker.isUnsynced(QStringLiteral("customer"), -3));
}

} // namespace unsynced_tracker_test
} // namespace
