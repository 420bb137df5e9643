#include "core/connectivity/connectivity_service.h"
#include "core/connectivity/internet_check.h"
#include "core/connectivity/one_shot_timers.h"
#include "core/connectivity/sync_pass_services.h"
#include "core/settings/preference_store.h"
#include "core/sync/sync_mode.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "support/manual_delay.h"
#include "support/scripted_http_server.h"
#include "support/temp_files.h"
#include "support/test_registry.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

using namespace korvo;
using namespace korvo::connectivity;
using namespace std::chrono_literals;

class FakeInterfaces : public NetworkInterfaces {
public:
    QList<InterfaceKind> kinds { InterfaceKind::wifi };
    QList<InterfaceKind> current() override { return kinds; }
    void change(QList<InterfaceKind> now)
    {
        kinds = now;
        Q_EMIT changed(now);
    }
};

// Answers from a script (then the last answer again); with a gate, each answer waits for it.
class ScriptedInternet : public InternetCheck {
public:
    QList<bool> answers { true };
    int calls = 0;
    test::ManualDelay *gate = nullptr;
    QCoro::Task<bool> hasInternet() override
    {
        ++calls;
        const bool answer = answers.size() > 1 ? answers.takeFirst() : answers.value(0);
        if (gate) {
            co_await gate->wait(0ms);
        }
        co_return answer;
    }
};

// Timers a test fires by hand.
class ManualTimers : public OneShotTimers {
public:
    struct Armed {
        std::chrono::milliseconds delay;
        std::function<void()> onTimeout;
        QPointer<QObject> handle;
    };
    std::unique_ptr<QObject> start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override
    {
        auto handle = std::make_unique<QObject>();
        armed.push_back(Armed { delay, std::move(onTimeout), handle.get() });
        return handle;
    }
    // The newest armed timer still pending with this delay, or the newest at all.
    int newestLive(std::optional<std::chrono::milliseconds> delay = {}) const
    {
        for (int i = int(armed.size()) - 1; i >= 0; --i) {
            if (armed[i].handle && (!delay || armed[i].delay == *delay)) {
                return i;
            }
        }
        return -1;
    }
    void fire(int index)
    {
        ASSERT_GE(index, 0);
        ASSERT_TRUE(armed[index].handle);
        armed[index].onTimeout();
    }
    std::vector<Armed> armed;
};

// The later services of a pass, each writing what it was asked into one list.
struct Calls {
    QStringList list;
};

class FakeQueue : public QueueDrainer {
public:
    explicit FakeQueue(Calls &calls)
        : m_calls(calls)
    {
    }
    QCoro::Task<void> drainQueue() override
    {
        m_calls.list.append(QStringLiteral("drain"));
        if (gate) {
            co_await gate->wait(0ms);
        }
        if (fails) {
            throw std::runtime_error("server down");
        }
        if (onDrain) {
            co_await onDrain();
        }
    }
    bool fails = false;
    test::ManualDelay *gate = nullptr;
    std::function<QCoro::Task<void>()> onDrain;

private:
    Calls &m_calls;
};

class FakeBoard : public SyncStatusBoard {
public:
    SyncStatus status() const override { return current; }
    void setStatus(SyncStatus status) override
    {
        current = status;
        seen.push_back(status);
    }
    SyncStatus current = SyncStatus::idle;
    std::vector<SyncStatus> seen;
};

class FakePoller : public ChangeFeedPoller {
public:
    explicit FakePoller(Calls &calls)
        : m_calls(calls)
    {
    }
    void start() override { m_calls.list.append(QStringLiteral("poller start")); }
    QCoro::Task<void> prime() override
    {
        m_calls.list.append(QStringLiteral("prime"));
        co_return;
    }
    QCoro::Task<bool> hasKeptStamps() override { co_return keptStamps; }
    QCoro::Task<void> check(bool afterPrime) override
    {
        m_calls.list.append(
            afterPrime ? QStringLiteral("feed check after prime") : QStringLiteral("feed check"));
        co_return;
    }
    bool isSwitchedOff() const override { return false; }
    bool ownsPulls() const override { return owns; }
    bool owns = false;
    bool keptStamps = false;

private:
    Calls &m_calls;
};

class FakePulls : public PullEngine {
public:
    explicit FakePulls(Calls &calls)
        : m_calls(calls)
    {
    }
    QCoro::Task<void> forceSyncAll() override
    {
        m_calls.list.append(QStringLiteral("pull all"));
        co_return;
    }
    QCoro::Task<void> syncIfStale() override
    {
        m_calls.list.append(QStringLiteral("pull stale"));
        co_return;
    }

private:
    Calls &m_calls;
};

class FakeRefresh : public InvoiceOptionsRefresh, public PermissionsRefresh, public SyncHealthReport {
public:
    explicit FakeRefresh(Calls &calls)
        : m_calls(calls)
    {
    }
    QCoro::Task<void> syncFromServer() override
    {
        m_calls.list.append(QStringLiteral("refresh"));
        co_return;
    }
    QCoro::Task<void> maybeReport() override
    {
        m_calls.list.append(QStringLiteral("health"));
        co_return;
    }

private:
    Calls &m_calls;
};

class ConnectivityServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        di::ServiceRegistry &r = registry.registry();
        r.registerSingleton<QueueDrainer>(queue);
        r.registerSingleton<SyncStatusBoard>(board);
        r.registerSingleton<ChangeFeedPoller>(poller);
        r.registerSingleton<PullEngine>(pulls);
        r.registerSingleton<InvoiceOptionsRefresh>(std::shared_ptr<InvoiceOptionsRefresh>(refresh));
        r.registerSingleton<PermissionsRefresh>(std::shared_ptr<PermissionsRefresh>(refresh));
        r.registerSingleton<SyncHealthReport>(std::shared_ptr<SyncHealthReport>(refresh));
    }
    ConnectivityService &service()
    {
        if (!m_service) {
            m_service = std::make_unique<ConnectivityService>(registry.registry(), *database,
                ConnectivityService::Platform { .interfaces = interfaces,
                    .internet = internet,
                    .timers = timers,
                    .delay = delay,
                    .resume = {} },
                [this] { return signedIn; });
            m_service->onConnectivityChanged(&listener, [this](bool online) { heard.append(online); });
        }
        return *m_service;
    }
    void startAndSettle()
    {
        service().start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return service().latestState().has_value(); }, 5000));
    }

    test::TempFolder folder;
    std::unique_ptr<db::AppDatabase> database
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));
    test::TestRegistry registry;
    Calls calls;
    std::shared_ptr<FakeQueue> queue = std::make_shared<FakeQueue>(calls);
    std::shared_ptr<FakeBoard> board = std::make_shared<FakeBoard>();
    std::shared_ptr<FakePoller> poller = std::make_shared<FakePoller>(calls);
    std::shared_ptr<FakePulls> pulls = std::make_shared<FakePulls>(calls);
    std::shared_ptr<FakeRefresh> refresh = std::make_shared<FakeRefresh>(calls);
    std::shared_ptr<FakeInterfaces> interfaces = std::make_shared<FakeInterfaces>();
    std::shared_ptr<ScriptedInternet> internet = std::make_shared<ScriptedInternet>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    bool signedIn = true;
    QObject listener;
    QList<bool> heard;
    // The queue retry is armed second at start-up.
    const int queueRetry = 1;
    std::unique_ptr<ConnectivityService> m_service;
};

TEST_F(ConnectivityServiceTest, OfflineTheWatchdogBacksOffTo120Seconds)
{
    interfaces->kinds = { InterfaceKind::none };
    internet->answers = { false };
    startAndSettle();
    EXPECT_EQ(heard, QList<bool> { false });
    EXPECT_EQ(board->current, SyncStatus::offline);
    ASSERT_EQ(timers->armed.size(), 2u);
    EXPECT_EQ(timers->armed[queueRetry].delay, 120s);

    // Each tick arms the next watchdog last.
    size_t watchdogAt = 0;
    std::vector<std::chrono::milliseconds> ticks { timers->armed[watchdogAt].delay };
    for (int i = 0; i < 4; ++i) {
        const size_t before = timers->armed.size();
        timers->fire(int(watchdogAt));
        ASSERT_TRUE(QTest::qWaitFor([&] { return timers->armed.size() == before + 1; }, 2000));
        watchdogAt = before;
        ticks.push_back(timers->armed[watchdogAt].delay);
    }
    EXPECT_EQ(ticks, (std::vector<std::chrono::milliseconds> { 15s, 30s, 60s, 120s, 120s }));
    // Every interface stayed down: after the first answer, ticks probe nothing.
    EXPECT_EQ(internet->calls, 1);
}

TEST_F(ConnectivityServiceTest, GoingOfflineKeepsThePendingOnlineWatchdog)
{
    startAndSettle();
    ASSERT_EQ(timers->armed[0].delay, 300s);
    internet->answers = { false };
    interfaces->change({ InterfaceKind::none });
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() == 2; }, 2000));
    EXPECT_EQ(heard, (QList<bool> { true, false }));
    // No new watchdog: the online one, 300 s, is still the one that comes.
    EXPECT_EQ(timers->armed.size(), 2u);
    timers->fire(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return timers->armed.size() == 3; }, 2000));
    EXPECT_EQ(timers->armed.back().delay, 30s);
}

TEST_F(ConnectivityServiceTest, OnlyTheNewestOfOverlappingEvaluationsApplies)
{
    interfaces->kinds = { InterfaceKind::none };
    internet->answers = { false };
    startAndSettle();

    test::ManualDelay gate;
    gate.holds = true;
    internet->gate = &gate;
    internet->answers = { true, false, false };
    interfaces->change({ InterfaceKind::wifi });
    interfaces->change({ InterfaceKind::ethernet });
    // The same list again is no change.
    interfaces->change({ InterfaceKind::ethernet });
    EXPECT_EQ(internet->calls, 3);
    gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return internet->calls == 4; }, 2000));
    gate.release();
    QCoreApplication::processEvents();
    // The wifi answer (online) came from an older evaluation: dropped.
    EXPECT_EQ(heard, QList<bool> { false });
    EXPECT_FALSE(service().isOnline());
    EXPECT_EQ(delay->waits(), std::vector<std::chrono::milliseconds> { 1200ms });
}

TEST_F(ConnectivityServiceTest, AServiceThatGoesDuringTheProbePauseAsksNoMore)
{
    internet->answers = { false };
    delay->holds = true;
    service().start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delay->waits().size() == 1; }, 2000));
    EXPECT_EQ(internet->calls, 1);
    m_service.reset();
    // Never released: the pause ended with the service and let go of the delay.
    EXPECT_TRUE(QTest::qWaitFor([&] { return delay.use_count() == 1; }, 2000));
    EXPECT_EQ(internet->calls, 1);
}

TEST_F(ConnectivityServiceTest, WhatAPassDoesInEachMode)
{
    struct Case {
        const char *name;
        std::optional<sync::SyncMode> mode;
        bool signedIn;
        bool serverOwnsPulls;
        QStringList first;
        QStringList second;
    };
    const QStringList none;
    const std::vector<Case> cases = {
        { "hybrid", sync::SyncMode::hybrid, true, false,
            { "drain", "prime", "pull all", "refresh", "refresh", "health" },
            { "drain", "prime", "pull stale", "refresh", "refresh", "health" } },
        { "no mode known", std::nullopt, true, false,
            { "drain", "prime", "pull all", "refresh", "refresh", "health" },
            { "drain", "prime", "pull stale", "refresh", "refresh", "health" } },
        { "hybrid, the server owns pulls", sync::SyncMode::hybrid, true, true,
            { "drain", "prime", "pull all", "refresh", "refresh", "health" },
            { "drain", "prime", "feed check after prime", "refresh", "refresh", "health" } },
        // Waiting rows still drain; only the first pass pulls, in full.
        { "online-only", sync::SyncMode::onlineOnly, true, false,
            { "drain", "pull all", "refresh", "refresh", "health" }, { "drain" } },
        { "offline-only", sync::SyncMode::offlineOnly, true, false, none, none },
        { "signed out", sync::SyncMode::hybrid, false, false, none, none },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::TestRegistry scoped;
        di::ServiceRegistry &r = scoped.registry();
        Calls passCalls;
        auto passPoller = std::make_shared<FakePoller>(passCalls);
        passPoller->owns = c.serverOwnsPulls;
        auto passRefresh = std::make_shared<FakeRefresh>(passCalls);
        r.registerSingleton<QueueDrainer>(std::make_shared<FakeQueue>(passCalls));
        r.registerSingleton<ChangeFeedPoller>(passPoller);
        r.registerSingleton<PullEngine>(std::make_shared<FakePulls>(passCalls));
        r.registerSingleton<InvoiceOptionsRefresh>(std::shared_ptr<InvoiceOptionsRefresh>(passRefresh));
        r.registerSingleton<PermissionsRefresh>(std::shared_ptr<PermissionsRefresh>(passRefresh));
        r.registerSingleton<SyncHealthReport>(std::shared_ptr<SyncHealthReport>(passRefresh));
        if (c.mode) {
            const sync::SyncMode mode = *c.mode;
            r.registerFactory<sync::SyncStrategy>([mode] { return sync::strategyFor(mode); });
        }
        ConnectivityService pass(r, *database,
            { .interfaces = interfaces,
                .internet = internet,
                .timers = timers,
                .delay = delay,
                .resume = {} },
            [&c] { return c.signedIn; });
        pass.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pass.latestState().has_value(); }, 5000));
        QCoreApplication::processEvents();
        passCalls.list.removeAll(QStringLiteral("poller start"));
        EXPECT_EQ(passCalls.list, c.first);
        passCalls.list.clear();
        passPoller->keptStamps = true;
        test::await(pass.requestSync());
        EXPECT_EQ(passCalls.list, c.second);

        // After the local data was wiped, the next pass pulls everything again.
        pass.markCacheRefreshNeeded();
        passPoller->owns = false;
        passCalls.list.clear();
        test::await(pass.requestSync());
        EXPECT_EQ(passCalls.list.contains(QStringLiteral("pull all")), !c.first.isEmpty());
    }
}

TEST_F(ConnectivityServiceTest, AFailedDrainLeavesTheStateFailedButThePassGoesOn)
{
    queue->fails = true;
    test::LogCapture log;
    startAndSettle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.list.contains(QStringLiteral("health")); }, 2000));
    EXPECT_TRUE(calls.list.contains(QStringLiteral("pull all")));
    EXPECT_EQ(board->current, SyncStatus::failed);
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("ConnectivityService: drain failed — server down")).size(), 1);
}

TEST_F(ConnectivityServiceTest, TheQueueRetryDrainsWaitingRowsAndTellsWatchersOnceWhenTheyAreGone)
{
    startAndSettle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.list.contains(QStringLiteral("health")); }, 2000));
    test::await(database->run([](db::Connection &c) {
        for (int i = 0; i < 3; ++i) {
            c.execute(QStringLiteral(
                          "INSERT INTO pending_syncs (entity_type, local_id, operation, payload, endpoint, "
                          "http_method, status, retry_count, created_at, updated_at) VALUES "
                          "('customer', ?, 'create', '{}', '/customers', 'POST', 'pending', 0, 0, 0)"),
                { qint64(i) });
        }
    }));
    queue->onDrain = [this]() -> QCoro::Task<void> {
        auto deleted = database->run(
            [](db::Connection &c) { c.execute(QStringLiteral("DELETE FROM pending_syncs")); });
        co_await std::move(deleted);
    };
    int deliveries = 0;
    QObject screen;
    auto watch = database->watch<int>(
        { QStringLiteral("pending_syncs") }, [](db::Connection &) { return 0; }, &screen,
        [&deliveries](int) { ++deliveries; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return deliveries == 1; }, 2000));

    calls.list.clear();
    const auto retry = [&] {
        const size_t before = timers->armed.size();
        timers->fire(timers->newestLive(120s));
        ASSERT_TRUE(QTest::qWaitFor([&] { return timers->armed.size() == before + 1; }, 2000));
    };
    retry();
    EXPECT_EQ(calls.list, (QStringList { "drain", "health" }));
    QTest::qWait(20);
    const int afterDrain = deliveries;
    retry();
    QTest::qWait(20);
    EXPECT_EQ(deliveries, afterDrain + 1);
    retry();
    QTest::qWait(20);
    EXPECT_EQ(deliveries, afterDrain + 1);
    EXPECT_EQ(calls.list, (QStringList { "drain", "health", "health", "health" }));
}

TEST_F(ConnectivityServiceTest, APassRunsAloneAndKeepsTheRetryFromDraining)
{
    test::ManualDelay gate;
    gate.holds = true;
    queue->gate = &gate;
    startAndSettle();
    calls.list.removeAll(QStringLiteral("poller start"));
    ASSERT_EQ(calls.list, (QStringList { "drain" }));
    test::await(service().requestSync());
    test::await(service().drainQueueIfPending());
    EXPECT_EQ(calls.list, (QStringList { "drain" }));
    queue->gate = nullptr;
    gate.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.list.contains(QStringLiteral("health")); }, 2000));
    calls.list.clear();
    test::await(service().requestSync());
    EXPECT_EQ(calls.list.value(0), QStringLiteral("drain"));
}

TEST_F(ConnectivityServiceTest, OnResumeItEvaluatesAgainThenTellsQueueWatchers)
{
    auto resume = std::make_shared<AppResumeEvents>();
    ConnectivityService resumed(registry.registry(), *database,
        { .interfaces = interfaces,
            .internet = internet,
            .timers = timers,
            .delay = delay,
            .resume = resume },
        [] { return true; });
    resumed.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.list.contains(QStringLiteral("health")); }, 2000));
    int deliveries = 0;
    QObject screen;
    auto watch = database->watch<int>(
        { QStringLiteral("pending_syncs") }, [](db::Connection &) { return 0; }, &screen,
        [&deliveries](int) { ++deliveries; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return deliveries == 1; }, 2000));
    const int probes = internet->calls;
    const size_t armed = timers->armed.size();

    Q_EMIT resume->resumed();
    // The count before the resume is unknown: an empty outbox still makes the screens look again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return deliveries == 2; }, 2000));
    EXPECT_EQ(internet->calls, probes + 1);
    // The watchdog starts over.
    EXPECT_EQ(timers->armed.size(), armed + 1);
    EXPECT_EQ(timers->armed.back().delay, 300s);
}

TEST_F(ConnectivityServiceTest, DisposedItArmsNothingAndTellsNobody)
{
    startAndSettle();
    service().dispose();
    for (const ManualTimers::Armed &armed : timers->armed) {
        EXPECT_FALSE(armed.handle);
    }
    const size_t armedBefore = timers->armed.size();
    test::await(service().refresh());
    EXPECT_EQ(timers->armed.size(), armedBefore);
    EXPECT_EQ(heard, QList<bool> { true });
}

TEST_F(ConnectivityServiceTest, IsOnlineIsReadFromAnotherThread)
{
    startAndSettle();
    bool seen = false;
    std::thread worker([&] { seen = service().isOnline(); });
    worker.join();
    EXPECT_TRUE(seen);
}

// The probes against loopback servers: wifi without internet is probed twice, 1.2 s apart.
TEST(HttpInternetCheckTest, WifiWithoutInternetIsProbedTwice)
{
    struct Case {
        const char *name;
        int apiStatus; // 0: nothing listens
        int resolverStatus;
        int siteStatus;
        bool online;
        int rounds;
    };
    const std::vector<Case> cases = {
        { "no probe answers as it should", 0, 503, 404, false, 2 },
        { "the API host answers anything", 500, 503, 404, true, 1 },
        { "the resolver answers 200", 0, 200, 404, true, 1 },
        { "the site answers 200", 0, 503, 200, true, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto answering = [](int status) {
            return [status](QTcpSocket &socket, const test::ScriptedHttpServer::Request &) {
                socket.write(test::ScriptedHttpServer::head(status, { { "Content-Length", "0" } }));
            };
        };
        test::ScriptedHttpServer resolver(answering(c.resolverStatus));
        test::ScriptedHttpServer site(answering(c.siteStatus));
        std::unique_ptr<test::ScriptedHttpServer> api;
        QUrl apiUrl;
        if (c.apiStatus) {
            api = std::make_unique<test::ScriptedHttpServer>(answering(c.apiStatus));
            apiUrl = api->url(QStringLiteral("/"));
        } else {
            // A port nobody listens on.
            QTcpServer closed;
            ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
            apiUrl = QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(closed.serverPort())
                + QLatin1Char('/'));
        }
        auto check = std::make_shared<HttpInternetCheck>(QList<HttpInternetCheck::Probe> { { apiUrl, true },
            { resolver.url(QStringLiteral("/")), false }, { site.url(QStringLiteral("/")), false } });

        test::TempFolder folder;
        auto database = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));
        test::TestRegistry registry;
        auto timers = std::make_shared<ManualTimers>();
        auto delay = std::make_shared<test::ManualDelay>();
        auto interfaces = std::make_shared<FakeInterfaces>();
        ConnectivityService service(registry.registry(), *database,
            { .interfaces = interfaces, .internet = check, .timers = timers, .delay = delay, .resume = {} },
            [] { return false; });
        service.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return service.latestState().has_value(); }, 10000));
        EXPECT_EQ(service.isOnline(), c.online);
        // A round that succeeded drops the probes still running, so they may not have arrived.
        if (c.online) {
            EXPECT_LE(resolver.requests().size(), c.rounds);
            EXPECT_LE(site.requests().size(), c.rounds);
        } else {
            EXPECT_EQ(resolver.requests().size(), c.rounds);
            EXPECT_EQ(site.requests().size(), c.rounds);
        }
        if (!resolver.requests().isEmpty()) {
            EXPECT_EQ(resolver.requests().front().method, QByteArray("HEAD"));
        }
        EXPECT_EQ(delay->waits().size(), size_t(c.rounds - 1));
    }
}

TEST(HttpInternetCheckTest, AProbeThatNeverAnswersTimesOut)
{
    test::ScriptedHttpServer stalled([](QTcpSocket &, const test::ScriptedHttpServer::Request &) {});
    HttpInternetCheck check({ { stalled.url(QStringLiteral("/")), true } }, 200ms);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(test::await(check.hasInternet()));
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(stalled.requests().size(), 1);
}

TEST(HttpInternetCheckTest, ProbeAddressesComeFromTheSettings)
{
    MemoryPreferenceStore store;
    test::await(store.write(
        QStringLiteral("api_base_url"), QStringLiteral("https://api.example.test:8443/api/v1?x=1")));
    test::await(store.write(HttpInternetCheck::resolverUrlKey, QStringLiteral("http://127.0.0.1:5300/")));
    test::await(store.write(HttpInternetCheck::siteUrlKey, QStringLiteral("  ")));
    const QList<HttpInternetCheck::Probe> probes = HttpInternetCheck::probesFrom(store);
    ASSERT_EQ(probes.size(), 3);
    EXPECT_EQ(probes[0].url, QUrl(QStringLiteral("https://api.example.test:8443/")));
    EXPECT_TRUE(probes[0].anyAnswer);
    EXPECT_EQ(probes[1].url, QUrl(QStringLiteral("http://127.0.0.1:5300/")));
    EXPECT_FALSE(probes[1].anyAnswer);
    // A blank setting falls back to the built-in site.
    EXPECT_EQ(probes[2].url.scheme(), QStringLiteral("https"));
}

} // namespace
