// 10,000 writes queued in the outbox, each in a savepoint of one transaction (so the figure shows
// the logger's own work rather than 10,000 commits, which cost both sides alike), with the
// activity logger hooked into the outbox against without it. Prints the ratio.

#include "bench_support.h"
#include "core/activity/activity_logger.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using korvo::bench::runSync;

constexpr int kWrites = 10000;

// Times kWrites queued writes on an emptied outbox and activity log.
void timeQueueing(benchmark::State &state, bool withLogger)
{
    QTemporaryDir dir;
    auto database = korvo::db::AppDatabase::forTesting(dir.filePath(QStringLiteral("bench.sqlite")));
    korvo::MemoryPreferenceStore store;
    runSync(store.write(QStringLiteral("loggedInUserId"), 3));
    runSync(store.write(QStringLiteral("userName"), QStringLiteral("Amina")));
    auto logger = std::make_shared<korvo::ActivityLogger>(*database, store);
    korvo::db::SyncHooks hooks;
    if (withLogger) {
        hooks.activityLogger = logger;
    }
    database->syncDao().setHooks(hooks);
    for (auto _ : state) {
        state.PauseTiming();
        runSync(database->run([](korvo::db::Connection &c) {
            c.execute(QStringLiteral("DELETE FROM pending_syncs"));
            return c.execute(QStringLiteral("DELETE FROM user_activities"));
        }));
        state.ResumeTiming();
        const qint64 last = runSync(database->transaction([&](korvo::db::Connection &c) {
            qint64 id = 0;
            for (int i = 0; i < kWrites; ++i) {
                id = c.transaction([&] {
                    return database->syncDao().enqueue(QStringLiteral("/products"), QStringLiteral("product"),
                        QStringLiteral("POST"), qint64(1000000000 + i), QStringLiteral("create"),
                        QStringLiteral(R"({"name":"Product %1","price":12.5,"barcode":"62%1"})").arg(i));
                });
            }
            return id;
        }));
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
}

void BM_QueueWithActivityLogger(benchmark::State &state)
{
    timeQueueing(state, true);
}

void BM_QueueWithoutActivityLogger(benchmark::State &state)
{
    timeQueueing(state, false);
}

BENCHMARK(BM_QueueWithActivityLogger)->Apply(korvo::bench::timed);
BENCHMARK(BM_QueueWithoutActivityLogger)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    return korvo::bench::runComparison(argc, argv, "queueing 10,000 writes with the activity logger",
        "BM_QueueWithActivityLogger", "BM_QueueWithoutActivityLogger");
}
