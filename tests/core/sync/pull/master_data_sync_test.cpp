#include "core/network/server_clock.h"
#include "core/sync/pull/master_data_sync.h"
#include "core/sync/push/sync_state.h"
#include "core/sync/sync_mode.h"
#include "database/daos/sync/sync_dao_fixture.h"
#include "database/daos/sync/sync_memory.h"
#include "support/log_capture.h"
#include "support/test_registry.h"

#include <QObject>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>
#include <stdexcept>

namespace korvo::sync {
namespace {
namespace master_data_sync_test {

using namespace std::chrono_literals;
using test::await;

const QDateTime kNow(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);

// Holds the pulls that wait on it until it opens.
class Gate : public QObject {
    Q_OBJECT
public:
    bool open = true;
    void release()
    {
        open = true;
        Q_EMIT opened();
    }
Q_SIGNALS:
    void opened();
};

class Drainer : public connectivity::QueueDrainer {
public:
    QCoro::Task<void> drainQueue() override
    {
        ++drains;
        co_return;
    }
    int drains = 0;
};

class MasterDataSyncTest : public test::SyncDbFixture {
protected:
    MasterDataSyncTest()
    {
        db->memory<db::SyncMemory>().clock = [] { return kNow; };
        PullRunnerServices services;
        services.strategy = [this]() -> std::shared_ptr<const SyncStrategy> { return strategy; };
        services.queue = [this]() -> connectivity::QueueDrainer * { return &drainer; };
        services.serverClock = &serverClock;
        services.clock = [] { return kNow; };
        runner = std::make_unique<MasterDataSync>(*db, activity, services);
        QObject::connect(
            runner.get(), &MasterDataSync::pulled, [this](const PulledEntity &e) { events.append(e.key); });
        QObject::connect(&activity, &SyncActivityNotifier::changed, [this] {
            if (const auto &a = activity.activity()) {
                shown.append(QStringLiteral("%1 %2/%3").arg(a->subject).arg(a->done).arg(a->total));
            }
        });
    }

    // A pull that counts its runs, waits at the gate, then writes its watermark (or, with
    // `fail`, throws; with `quiet`, returns without writing, as after a failed fetch).
    void add(const QString &key, std::chrono::seconds maxAge = 1800s)
    {
        runner->registerPull(
            key,
            [this, key](PullOutcome &) -> QCoro::Task<void> {
                ++runs[key];
                if (!gate.open) {
                    co_await qCoro(&gate, &Gate::opened);
                }
                if (failing.contains(key)) {
                    throw std::runtime_error("boom");
                }
                if (quiet.contains(key)) {
                    co_return;
                }
                auto writing = db->run([this, key](db::Connection &) {
                    db->syncDao().setLastSynced(key, kNow.addSecs(-120));
                    return 0;
                });
                co_await std::move(writing);
            },
            maxAge);
    }
    void setWatermark(const QString &key, const QDateTime &at)
    {
        run([&](db::Connection &) {
            dao().setLastSynced(key, at);
            return 0;
        });
    }
    std::optional<QDateTime> watermark(const QString &key)
    {
        return run([&](db::Connection &) { return dao().getLastSynced(key); });
    }

    test::TestRegistry registry;
    std::shared_ptr<const SyncStrategy> strategy;
    Drainer drainer;
    ServerClock serverClock { [] { return kNow; } };
    SyncActivityNotifier activity;
    std::unique_ptr<MasterDataSync> runner;
    Gate gate;
    QHash<QString, int> runs;
    QSet<QString> failing;
    QSet<QString> quiet;
    QStringList events;
    QStringList shown;
};

TEST_F(MasterDataSyncTest, DueWhenNeverPulledRewoundOrAtLeastItsMaximumAge)
{
    struct Case {
        const char *name;
        std::optional<QDateTime> last;
        bool due;
    };
    const Case cases[] = {
        { "never pulled", std::nullopt, true },
        { "rewound", db::SyncDao::rewoundWatermark(), true },
        { "age equal to the maximum", kNow.addSecs(-1800), true },
        { "one second younger", kNow.addSecs(-1799), false },
        { "written in the future", kNow.addSecs(60), false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(runner->isDue(c.last, 1800s), c.due) << c.name;
    }
}

TEST_F(MasterDataSyncTest, SyncIfStalePullsOnlyDueKeysShowingTheirPlace)
{
    for (int i = 1; i <= 40; ++i) {
        const QString key = QStringLiteral("k%1").arg(i);
        add(key);
        if (i != 10) {
            setWatermark(key, kNow.addSecs(-60));
        }
    }
    test::LogCapture log;
    await(runner->syncIfStale());
    EXPECT_EQ(runs.keys(), QStringList { QStringLiteral("k10") });
    EXPECT_EQ(shown, QStringList { QStringLiteral("k10 10/40") });
    EXPECT_FALSE(activity.activity());
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("MasterDataSync: syncing k10 (stale)")).size(), 1);
    EXPECT_EQ(events, QStringList { QStringLiteral("k10") });
}

TEST_F(MasterDataSyncTest, ASecondSyncIfStaleJoinsTheRunningPulls)
{
    add(QStringLiteral("units"));
    add(QStringLiteral("taxes"));
    gate.open = false;
    auto first = runner->syncIfStale();
    auto second = runner->syncIfStale();
    QTimer::singleShot(50, &gate, &Gate::release);
    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(runs.value(QStringLiteral("units")), 1);
    EXPECT_EQ(runs.value(QStringLiteral("taxes")), 1);
}

TEST_F(MasterDataSyncTest, PullNowWaitsForTheRunInFlightThenPullsAgain)
{
    add(QStringLiteral("units"));
    gate.open = false;
    auto stale = runner->syncIfStale();
    ASSERT_TRUE(QTest::qWaitFor([this] { return runs.value(QStringLiteral("units")) == 1; }));
    auto now = runner->pullNow(QStringLiteral("units"));
    // An unregistered key is ignored.
    await(runner->pullNow(QStringLiteral("nothing")));
    QTimer::singleShot(50, &gate, &Gate::release);
    await(std::move(now));
    await(std::move(stale));
    EXPECT_EQ(runs.value(QStringLiteral("units")), 2);
    EXPECT_EQ(events.size(), 2);
}

TEST_F(MasterDataSyncTest, AFailedOrSilentPullPublishesNothingAndStaysDue)
{
    add(QStringLiteral("units"));
    add(QStringLiteral("taxes"));
    add(QStringLiteral("warehouses"));
    failing.insert(QStringLiteral("units"));
    quiet.insert(QStringLiteral("taxes"));
    test::LogCapture log;
    await(runner->syncIfStale());
    EXPECT_EQ(events, QStringList { QStringLiteral("warehouses") });
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("MasterDataSync: units sync failed: boom")).size(), 1);
    EXPECT_THROW(await(runner->pullNow(QStringLiteral("units"))), std::runtime_error);
    EXPECT_TRUE(runner->isDue(watermark(QStringLiteral("taxes")), 1800s));
}

TEST_F(MasterDataSyncTest, WhatEachOperationDoesInEachSyncMode)
{
    struct Case {
        SyncMode mode;
        // Pulls of "units" (due) and drains after: syncIfStale, forceSyncAll, forceSyncOne,
        // forcePullAllFromServer, pullNow.
        int pulls[5];
        int drains[5];
    };
    const Case cases[] = {
        { SyncMode::hybrid, { 1, 1, 1, 1, 1 }, { 0, 0, 1, 1, 0 } },
        { SyncMode::onlineOnly, { 0, 1, 1, 1, 1 }, { 0, 0, 0, 0, 0 } },
        { SyncMode::offlineOnly, { 0, 0, 0, 0, 1 }, { 0, 0, 0, 0, 0 } },
    };
    add(QStringLiteral("units"));
    // An outbox row waits, so a drain is due wherever the mode allows one.
    queue(db::PendingSyncsCompanion::insert(QStringLiteral("unit"), QStringLiteral("5"),
        QStringLiteral("update"), QStringLiteral("{}"), QStringLiteral("/units"), QStringLiteral("PUT"), kNow,
        kNow));
    for (const Case &c : cases) {
        strategy = strategyFor(c.mode);
        for (int op = 0; op < 5; ++op) {
            run([&](db::Connection &) {
                dao().forgetPullWatermark(QStringLiteral("units"));
                return 0;
            });
            runs.clear();
            drainer.drains = 0;
            switch (op) {
            case 0:
                await(runner->syncIfStale());
                break;
            case 1:
                await(runner->forceSyncAll());
                break;
            case 2:
                await(runner->forceSyncOne(QStringLiteral("units")));
                break;
            case 3:
                await(runner->forcePullAllFromServer());
                break;
            case 4:
                await(runner->pullNow(QStringLiteral("units")));
                break;
            }
            EXPECT_EQ(runs.value(QStringLiteral("units")), c.pulls[op])
                << syncModeText(c.mode).toStdString() << op;
            EXPECT_EQ(drainer.drains, c.drains[op]) << syncModeText(c.mode).toStdString() << op;
        }
    }
}

TEST_F(MasterDataSyncTest, ForceSyncOneOfAnUnknownKeyDoesNothing)
{
    queue(db::PendingSyncsCompanion::insert(QStringLiteral("unit"), QStringLiteral("5"),
        QStringLiteral("update"), QStringLiteral("{}"), QStringLiteral("/units"), QStringLiteral("PUT"), kNow,
        kNow));
    await(runner->forceSyncOne(QStringLiteral("units")));
    EXPECT_EQ(drainer.drains, 0);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(MasterDataSyncTest, ForceSyncAllWithoutKeysStillSaysSo)
{
    test::LogCapture log;
    await(runner->forceSyncAll());
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("MasterDataSync: force syncing all entities (0 types)")).size(),
        1);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("MasterDataSync: force sync all complete")).size(), 1);
}

TEST_F(MasterDataSyncTest, ForgetWatermarkWaitsForTheRunningPull)
{
    add(QStringLiteral("customers"));
    gate.open = false;
    auto pulling = runner->pullNow(QStringLiteral("customers"));
    auto forgetting = runner->forgetWatermark(QStringLiteral("customer"));
    QTimer::singleShot(50, &gate, &Gate::release);
    await(std::move(forgetting));
    await(std::move(pulling));
    // The pull wrote its watermark first; the rewind came after it.
    EXPECT_EQ(watermark(QStringLiteral("customers")), db::SyncDao::rewoundWatermark());
}

TEST_F(MasterDataSyncTest, FromScratchRewindsBeforePulling)
{
    add(QStringLiteral("units"));
    std::optional<QDateTime> seen;
    runner->registerPull(
        QStringLiteral("taxes"),
        [this, &seen](PullOutcome &) -> QCoro::Task<void> {
            auto reading = db->run(
                [this](db::Connection &) { return db->syncDao().getLastSynced(QStringLiteral("taxes")); });
            seen = co_await std::move(reading);
        },
        1800s);
    setWatermark(QStringLiteral("taxes"), kNow.addSecs(-60));
    await(runner->forceSyncOne(QStringLiteral("taxes"), true));
    EXPECT_EQ(seen, db::SyncDao::rewoundWatermark());
    EXPECT_EQ(runner->registeredKeys(), (QStringList { QStringLiteral("units"), QStringLiteral("taxes") }));
}

} // namespace master_data_sync_test
} // namespace
} // namespace korvo::sync

#include "master_data_sync_test.moc"
