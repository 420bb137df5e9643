// One drain over an outbox of 20,000 rows that all wait for their back-off (a till that was
// offline for a long time): the housekeeping, the pass and the readiness check of every row,
// against the pass query alone. Nothing is sent. Prints the ratio, and the same drain over a copy
// without the outbox's record index (once: it is slow) against the drain with it.

#include "bench_support.h"
#include "core/network/api_client.h"
#include "core/network/delay.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/sync/push/sync_queue.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using korvo::bench::runSync;

constexpr int kHeldRows = 20000;

// A device whose outbox holds kHeldRows edits of customers the server knows, each struck four
// times: the next try is 30 minutes away.
struct Device {
    std::unique_ptr<korvo::db::AppDatabase> database;
    std::unique_ptr<korvo::sync::SyncQueue> queue;

    Device(const QString &file, korvo::ApiClient &client, const QString &support, bool recordIndex)
    {
        database = korvo::db::AppDatabase::forTesting(file);
        queue = std::make_unique<korvo::sync::SyncQueue>(*database, client, support);
        korvo::db::AppDatabase *db = database.get();
        runSync(db->transaction([db, recordIndex](korvo::db::Connection &c) {
            if (!recordIndex) {
                c.execute(QStringLiteral("DROP INDEX idx_perf_pending_syncs_record"));
            }
            const QDateTime now = QDateTime::currentDateTime();
            for (int i = 0; i < kHeldRows; ++i) {
                auto row = korvo::db::PendingSyncsCompanion::insert(QStringLiteral("customer"),
                    QString::number(1 + i % 5000), QStringLiteral("update"),
                    QStringLiteral(R"({"name":"Customer %1","email":"c%1@example.com"})").arg(i),
                    QStringLiteral("/customers"), QStringLiteral("PUT"), now, now);
                row.retryCount = 4;
                row.lastError = QStringLiteral("Could not send: HTTP 503");
                db->pendingSyncs().insert(c, row);
            }
            return 0;
        }));
    }

    void drain()
    {
        runSync([this]() -> QCoro::Task<int> {
            co_await queue->drainCore();
            co_return 0;
        }());
    }
};

struct Fixture {
    QTemporaryDir dir;
    korvo::ServerClock clock;
    korvo::NetworkSpeed speed;
    // Nothing is sent: every row waits.
    korvo::ApiClient client { korvo::ApiClientOptions {
                                  QUrl(QStringLiteral("http://127.0.0.1:9/api/v1")), {} },
        korvo::ApiClientHooks {}, clock, speed, std::make_shared<korvo::TimerDelay>() };
    Device device { dir.filePath(QStringLiteral("device.sqlite")), client,
        dir.filePath(QStringLiteral("support")), true };
    Device withoutIndex { dir.filePath(QStringLiteral("plain.sqlite")), client,
        dir.filePath(QStringLiteral("support")), false };
};

Fixture *fixture = nullptr;

void BM_DrainPassOverHeldRows(benchmark::State &state)
{
    for (auto _ : state) {
        fixture->device.drain();
    }
}

void BM_DrainPassWithoutRecordIndex(benchmark::State &state)
{
    for (auto _ : state) {
        fixture->withoutIndex.drain();
    }
}

void BM_PassQueryAlone(benchmark::State &state)
{
    korvo::db::AppDatabase &database = *fixture->device.database;
    for (auto _ : state) {
        const std::size_t n = runSync(database.run(
            [&database](korvo::db::Connection &) { return database.syncDao().pendingHeads().size(); }));
        if (n != std::size_t(kHeldRows)) {
            state.SkipWithError("the rows are not all pending");
        }
    }
}

BENCHMARK(BM_PassQueryAlone)->Apply(korvo::bench::timed);
BENCHMARK(BM_DrainPassOverHeldRows)->Apply(korvo::bench::timed);
BENCHMARK(BM_DrainPassWithoutRecordIndex)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Fixture owned;
    fixture = &owned;
    korvo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string drain = korvo::bench::timedRunName("BM_DrainPassOverHeldRows");
    reporter.printRatio("one drain pass over 20,000 held rows / the pass query alone", drain,
        korvo::bench::timedRunName("BM_PassQueryAlone"));
    reporter.printRatio("the same drain without the outbox record index / with it",
        "BM_DrainPassWithoutRecordIndex/iterations:1/real_time", drain);
    return 0;
}
