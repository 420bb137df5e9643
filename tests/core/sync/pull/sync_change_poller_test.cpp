#include "core/connectivity/one_shot_timers.h"
#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/sync/pull/master_data_sync.h"
#include "core/sync/pull/sync_change_poller.h"
#include "core/sync/push/sync_state.h"
#include "database/daos/sync/sync_dao_fixture.h"
#include "database/daos/sync/sync_memory.h"
#include "pull_server_fixture.h"
#include "support/manual_delay.h"
#include "support/scripted_http_server.h"
#include "support/test_registry.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace sync_change_poller_test {

using namespace std::chrono_literals;
using test::await;

const QDateTime kNow(QDate(2026, 12, 15), QTime(12, 0), Qt::UTC);

// Timers a test fires by hand.
class ManualTimers : public connectivity::OneShotTimers {
public:
    std::unique_ptr<QObject> start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override
    {
        auto handle = std::make_unique<QObject>();
        armed.push_back({ delay, std::move(onTimeout), handle.get() });
        return handle;
    }
    // The delay of the one timer still armed, or none.
    std::optional<std::chrono::milliseconds> pending() const
    {
        for (const auto &timer : armed) {
            if (timer.handle) {
                return timer.delay;
            }
        }
        return std::nullopt;
    }
    struct Armed {
        std::chrono::milliseconds delay;
        std::function<void()> onTimeout;
        QPointer<QObject> handle;
    };
    std::vector<Armed> armed;
};

class SyncChangePollerTest : public test::SyncDbFixture {
protected:
    SyncChangePollerTest()
        : server([this](QTcpSocket &socket, const test::ScriptedHttpServer::Request &) {
            socket.write(test::ScriptedHttpServer::head(status,
                             { { "Content-Length", QByteArray::number(reply.size()) },
                                 { "Content-Type", "application/json" } })
                + reply);
        })
        , client(ApiClientOptions { server.url(QStringLiteral("/api/v1")), {} }, {}, clock, speed, delay)
    {
        db->memory<db::SyncMemory>().clock = [this] { return deviceNow; };
        PullRunnerServices runnerServices;
        runnerServices.clock = [this] { return deviceNow; };
        runner = std::make_unique<MasterDataSync>(*db, activity, runnerServices);
        for (const char *key : { "invoices", "products", "customers" }) {
            const QString name = QString::fromLatin1(key);
            runner->registerPull(
                name,
                [this, name](PullOutcome &) -> QCoro::Task<void> {
                    pulledKeys.append(name);
                    auto writing = db->run([this, name](db::Connection &) {
                        db->syncDao().setLastSynced(name, deviceNow.addSecs(-120));
                        return 0;
                    });
                    co_await std::move(writing);
                },
                1800s);
        }
        SyncChangePoller::Services services;
        services.maySync = [this] { return maySync; };
        services.drain = [this]() -> QCoro::Task<void> {
            ++drains;
            co_return;
        };
        services.clock = [this] { return deviceNow; };
        services.timers = timers;
        services.jitter = [] { return 1234; };
        poller = std::make_unique<SyncChangePoller>(client, *runner, *db, services);
    }

    void setStamp(const QString &key, qint64 stamp, const QDateTime &watermark)
    {
        run([&](db::Connection &) {
            dao().setLastSynced(key, watermark);
            dao().keepChangeStamp(key, stamp);
            return 0;
        });
    }
    QHash<QString, qint64> stamps()
    {
        return run([&](db::Connection &) { return dao().changeStamps(); });
    }
    void answer(const char *data) { reply = QByteArray(R"({"success":true,"data":)") + data + "}"; }

    QDateTime deviceNow = kNow;
    int status = 200;
    QByteArray reply;
    test::ScriptedHttpServer server;
    ServerClock clock;
    NetworkSpeed speed;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    ApiClient client;
    test::TestRegistry registry;
    SyncActivityNotifier activity;
    std::unique_ptr<MasterDataSync> runner;
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::unique_ptr<SyncChangePoller> poller;
    bool maySync = true;
    int drains = 0;
    QStringList pulledKeys;
};

TEST_F(SyncChangePollerTest, PullsTheListsWhoseStampMovedAndKeepsTheNewStamp)
{
    poller->start();
    setStamp(QStringLiteral("invoices"), 5, kNow.addSecs(-60));
    setStamp(QStringLiteral("products"), 5, kNow.addSecs(-60));
    // "vans" is not registered; "customers" has no stamp kept yet; 7.9 counts as 7, a text is dropped.
    answer(R"({"stamps": {"invoices": 5, "products": 6, "customers": 7.9, "vans": 3, "taxes": "4"}})");
    await(poller->check(false));
    EXPECT_EQ(pulledKeys, (QStringList { QStringLiteral("products"), QStringLiteral("customers") }));
    EXPECT_EQ(drains, 1);
    EXPECT_TRUE(QTest::qWaitFor([this] { return stamps().value(QStringLiteral("customers")) == 7; }));
    EXPECT_EQ(stamps().value(QStringLiteral("products")), 6);
    EXPECT_EQ(stamps().value(QStringLiteral("invoices")), 5);
    EXPECT_FALSE(poller->lastRead()->stamps.contains(QStringLiteral("taxes")));

    pulledKeys.clear();
    await(poller->check(false));
    EXPECT_TRUE(pulledKeys.isEmpty());
}

TEST_F(SyncChangePollerTest, TheServerSetsTheIntervalNoShorterThanFifteenSeconds)
{
    poller->start();
    EXPECT_EQ(timers->pending(), 60s + 1234ms);
    answer(R"({"stamps": {}, "poll_seconds": 10})");
    await(poller->check(false));
    EXPECT_EQ(poller->interval(), 60s);
    EXPECT_EQ(timers->pending(), 60s + 1234ms);
    answer(R"({"stamps": {}, "poll_seconds": 120})");
    await(poller->check(false));
    EXPECT_EQ(timers->pending(), 120s + 1234ms);
}

TEST_F(SyncChangePollerTest, OwningPullsAlsoPullsListsNotPulledForADay)
{
    struct Case {
        const char *ownsPulls;
        QDateTime customersMark;
        bool pulled;
    };
    const Case cases[] = {
        { "true", kNow.addSecs(-86401), true },
        { "true", kNow.addSecs(-86400), false },
        { "\"true\"", kNow.addSecs(-86401), false },
        { "false", kNow.addSecs(-86401), false },
    };
    for (const Case &c : cases) {
        setStamp(QStringLiteral("invoices"), 5, kNow);
        setStamp(QStringLiteral("products"), 5, kNow);
        setStamp(QStringLiteral("customers"), 5, c.customersMark);
        pulledKeys.clear();
        const QByteArray data
            = QByteArray(R"({"stamps": {"invoices": 5, "products": 5}, "owns_pulls": )") + c.ownsPulls + "}";
        answer(data.constData());
        await(poller->check(false));
        EXPECT_EQ(pulledKeys.contains(QStringLiteral("customers")), c.pulled) << c.ownsPulls;
        EXPECT_EQ(poller->ownsPulls(), QByteArray(c.ownsPulls) == "true") << c.ownsPulls;
    }
}

TEST_F(SyncChangePollerTest, A404OrAMalformedReplySwitchesThePollerOff)
{
    for (const int code : { 404, 200 }) {
        poller = std::make_unique<SyncChangePoller>(client, *runner, *db, [this] {
            SyncChangePoller::Services services;
            services.maySync = [] { return true; };
            services.clock = [this] { return deviceNow; };
            services.timers = timers;
            return services;
        }());
        poller->start();
        status = code;
        reply = code == 404 ? QByteArray("{}") : QByteArray(R"({"data": {"stamps": []}})");
        await(poller->check(false));
        EXPECT_TRUE(poller->isSwitchedOff()) << code;
        EXPECT_FALSE(timers->pending()) << code;
        const qsizetype asked = server.requests().size();
        await(poller->check(false));
        await(poller->prime());
        EXPECT_EQ(server.requests().size(), asked) << code;
    }
    // Another failing status is silent and keeps polling.
    poller = std::make_unique<SyncChangePoller>(client, *runner, *db, [this] {
        SyncChangePoller::Services services;
        services.maySync = [] { return true; };
        services.timers = timers;
        return services;
    }());
    poller->start();
    status = 500;
    await(poller->check(false));
    EXPECT_FALSE(poller->isSwitchedOff());
    EXPECT_TRUE(timers->pending());
}

TEST_F(SyncChangePollerTest, APullStartedBeforeTheReadDoesNotKeepItsStamp)
{
    poller->start();
    setStamp(QStringLiteral("products"), 5, kNow.addSecs(-60));
    answer(R"({"stamps": {"products": 6}})");
    // The read happens a second after the pull began.
    deviceNow = kNow.addSecs(1);
    await(poller->prime());
    Q_EMIT runner->pulled(PulledEntity { QStringLiteral("products"), kNow });
    QTest::qWait(50);
    EXPECT_EQ(stamps().value(QStringLiteral("products")), 5);
    Q_EMIT runner->pulled(PulledEntity { QStringLiteral("products"), kNow.addSecs(1) });
    EXPECT_TRUE(QTest::qWaitFor([this] { return stamps().value(QStringLiteral("products")) == 6; }));
}

TEST_F(SyncChangePollerTest, ACheckAfterPrimeUsesThePrimedRead)
{
    poller->start();
    answer(R"({"stamps": {"invoices": 2}})");
    await(poller->prime());
    await(poller->check(true));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(pulledKeys, QStringList { QStringLiteral("invoices") });
    ASSERT_TRUE(QTest::qWaitFor([this] { return !stamps().isEmpty(); }));
    EXPECT_TRUE(await(poller->hasKeptStamps()));
    // Without leave to sync nothing is asked.
    maySync = false;
    await(poller->check(false));
    await(poller->prime());
    EXPECT_EQ(server.requests().size(), 1);
}

class ChangeFeedOverLoopbackTest : public test_pull::PullServerTest { };

TEST_F(ChangeFeedOverLoopbackTest, AListChangedOnTheServerIsPulledByThePoller)
{
    SyncChangePoller::Services services;
    services.maySync = [] { return true; };
    services.serverClock = &clock;
    services.clock = [this] { return deviceNow; };
    services.timers = std::make_shared<ManualTimers>();
    SyncChangePoller feed(*client, *runner, *db, services);
    feed.start();
    test::await(runner->forceSyncAll());
    // Every list pulled now keeps its stamp; a second check pulls nothing.
    test::await(feed.check(false));
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !run([&](db::Connection &) { return dao().changeStamps(); }).isEmpty(); }));
    seen.clear();
    test::await(feed.check(false));
    EXPECT_TRUE(listQueries(QStringLiteral("/categories")).isEmpty());

    create(QStringLiteral("/categories"), { { "name", "Spices" } });
    test::await(feed.check(false));
    EXPECT_EQ(listQueries(QStringLiteral("/categories")).size(), 1);
    EXPECT_TRUE(listQueries(QStringLiteral("/units")).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM categories WHERE name = 'Spices'")),
        QStringList { QStringLiteral("1") });
}

} // namespace sync_change_poller_test
} // namespace
} // namespace korvo::sync
