// Draining 5,000 queued customer creates to the reference server (readiness, claim, request,
// promotion of the local id, settling the row), against bare HTTP round trips of the same 5,000
// requests, one after the other, to the same server. Prints the ratio.

#include "bench_support.h"
#include "core/network/api_client.h"
#include "core/network/delay.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/sync/push/sync_queue.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"
#include "korvo_server.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

using korvo::bench::runSync;

constexpr int kCreates = 5000;

QByteArray bodyOf(int i)
{
    return QStringLiteral(R"({"name":"Customer %1","email":"c%1@example.com"})").arg(i).toUtf8();
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<korvo::server::KorvoServer> server;
    korvo::ServerClock clock;
    korvo::NetworkSpeed speed;
    QByteArray token;
    std::unique_ptr<korvo::ApiClient> client;
    QNetworkAccessManager bare;
    std::unique_ptr<korvo::db::AppDatabase> database;
    std::unique_ptr<korvo::sync::SyncQueue> queue;
    int round = 0;

    Fixture()
    {
        korvo::server::ServerOptions options;
        options.dataDir = dir.filePath(QStringLiteral("server"));
        options.logRequests = false;
        server = std::make_unique<korvo::server::KorvoServer>(std::move(options));
        server->start();
        korvo::ApiClientHooks hooks;
        hooks.token = [this]() -> QCoro::Task<std::optional<QString>> { co_return QString::fromUtf8(token); };
        hooks.sessionExpired = []() -> QCoro::Task<void> { co_return; };
        client = std::make_unique<korvo::ApiClient>(korvo::ApiClientOptions { QUrl(server->baseUrl()), {} },
            std::move(hooks), clock, speed, std::make_shared<korvo::TimerDelay>());
        korvo::HttpRequest login;
        login.method = "POST";
        login.path = QStringLiteral("/auth/login");
        login.body = R"({"username":"admin","password":"korvo-demo","device_fingerprint_hash":"bench"})";
        const korvo::HttpAnswer answer = runSync(client->send(std::move(login)));
        token = QByteArray::fromStdString(
            nlohmann::ordered_json::parse(answer.body.toStdString())["data"]["token"].get<std::string>());
        database = korvo::db::AppDatabase::forTesting(dir.filePath(QStringLiteral("device.sqlite")));
        queue = std::make_unique<korvo::sync::SyncQueue>(
            *database, *client, dir.filePath(QStringLiteral("support")));
    }

    // 5,000 local customers, each with its queued create, as the till leaves them offline.
    void queueCreates()
    {
        korvo::db::AppDatabase *db = database.get();
        runSync(db->transaction([db](korvo::db::Connection &c) {
            c.execute(QStringLiteral("DELETE FROM customers"));
            c.execute(QStringLiteral("DELETE FROM pending_syncs"));
            for (int i = 0; i < kCreates; ++i) {
                c.execute(QStringLiteral("INSERT INTO customers (name, email) VALUES (?, ?)"),
                    { QStringLiteral("Customer %1").arg(i), QStringLiteral("c%1@example.com").arg(i) });
                db->syncDao().enqueueCreate(QStringLiteral("/customers"), QStringLiteral("customer"),
                    c.lastInsertRowId(), QString::fromUtf8(bodyOf(i)));
            }
            return 0;
        }));
    }

    int queued()
    {
        return runSync(database->run([](korvo::db::Connection &c) {
            return int(std::get<qint64>(c.scalar(QStringLiteral("SELECT count(*) FROM pending_syncs"))));
        }));
    }
};

Fixture *fixture = nullptr;

void BM_DrainQueuedCreates(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        fixture->queueCreates();
        state.ResumeTiming();
        runSync([]() -> QCoro::Task<int> {
            co_await fixture->queue->drainCore();
            co_return 0;
        }());
        state.PauseTiming();
        if (fixture->queued() != 0) {
            state.SkipWithError("the drain left rows in the outbox");
        }
        state.ResumeTiming();
    }
}

void BM_BareRoundTrips(benchmark::State &state)
{
    const QUrl url(fixture->server->baseUrl() + QStringLiteral("/customers"));
    for (auto _ : state) {
        ++fixture->round;
        for (int i = 0; i < kCreates; ++i) {
            QNetworkRequest request(url);
            request.setRawHeader("Content-Type", "application/json");
            request.setRawHeader("Accept", "application/json");
            request.setRawHeader("Authorization", "Bearer " + fixture->token);
            request.setRawHeader("Idempotency-Key",
                "bare-" + QByteArray::number(fixture->round) + '-' + QByteArray::number(i));
            QNetworkReply *reply = fixture->bare.post(request, bodyOf(i));
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            if (!reply->isFinished()) {
                loop.exec();
            }
            benchmark::DoNotOptimize(reply->readAll().size());
            delete reply;
        }
    }
}

// Each run is seconds long: one iteration per repetition.
void slow(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_BareRoundTrips)->Apply(slow);
BENCHMARK(BM_DrainQueuedCreates)->Apply(slow);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Fixture owned;
    fixture = &owned;
    korvo::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("draining 5,000 queued creates / bare round trips of the same requests",
        "BM_DrainQueuedCreates/iterations:1/repeats:5/real_time",
        "BM_BareRoundTrips/iterations:1/repeats:5/real_time");
    return 0;
}
