#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/remote_failures.h"
#include "core/network/server_clock.h"
#include "korvo_server.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "support/manual_delay.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace korvo {
namespace {
namespace api_client_server_test {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

const QDateTime kDeviceNow(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);

// One reference server on 127.0.0.1 that records the headers of every API request it receives.
struct RecordingServer {
    RecordingServer()
    {
        server::ServerOptions options;
        options.dataDir = dir.path();
        options.logRequests = false;
        options.clock = [this] { return serverNow; };
        options.onRequest = [this](const server::ApiRequest &request) {
            seen.append({ request.method, request.path, request.headers });
        };
        server = std::make_unique<server::KorvoServer>(std::move(options));
        server->start();
    }
    struct Seen {
        QByteArray method;
        QString path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
        bool has(QByteArrayView name) const
        {
            return std::any_of(headers.cbegin(), headers.cend(), [&](const auto &h) {
                return QByteArrayView(h.first).compare(name, Qt::CaseInsensitive) == 0;
            });
        }
    };
    QString url(const QString &path) const { return server->baseUrl() + path; }

    QTemporaryDir dir;
    QDateTime serverNow = kDeviceNow;
    QList<Seen> seen;
    std::unique_ptr<server::KorvoServer> server;
};

class ApiClientServerTest : public ::testing::Test {
protected:
    void SetUp() override { makeClient(); }

    void makeClient(PhaseTimeouts timeouts = {})
    {
        ApiClientHooks hooks;
        hooks.token = [this]() -> QCoro::Task<std::optional<QString>> {
            co_return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
        };
        hooks.sessionExpired = [this]() -> QCoro::Task<void> {
            ++expiredCalls;
            co_return;
        };
        hooks.language = [] { return QStringLiteral("fr"); };
        client = std::make_unique<ApiClient>(ApiClientOptions { QUrl(api.server->baseUrl()), timeouts },
            std::move(hooks), clock, speed, delay);
    }

    HttpAnswer call(HttpRequest request) { return test::await(client->send(std::move(request))); }
    HttpAnswer call(const QByteArray &method, const QString &path, const Json &body = nullptr)
    {
        HttpRequest request;
        request.method = method;
        request.path = path;
        if (!body.is_null()) {
            request.body = QByteArray::fromStdString(body.dump());
        }
        return call(std::move(request));
    }
    void signIn()
    {
        const HttpAnswer answer = call("POST", QStringLiteral("/auth/login"),
            { { "username", "admin" }, { "password", "korvo-demo" },
                { "device_fingerprint_hash", "device-a" } });
        ASSERT_EQ(answer.status, 200);
        token = QString::fromStdString(
            Json::parse(answer.body.toStdString())["data"]["token"].get<std::string>());
    }
    void addFault(const Json &rule)
    {
        QString error;
        auto parsed = server::FaultRule::fromJson(rule, &error);
        ASSERT_TRUE(parsed) << error.toStdString();
        api.server->faults().add(*parsed);
    }
    int customerCount()
    {
        return int(
            Json::parse(call("GET", QStringLiteral("/customers")).body.toStdString())["data"]["data"].size());
    }

    RecordingServer api;
    ServerClock clock { [] { return kDeviceNow; } };
    NetworkSpeed speed;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    QString token;
    int expiredCalls = 0;
    std::unique_ptr<ApiClient> client;
};

TEST_F(ApiClientServerTest, ApiRequestsCarryTokenLanguageAndDeviceClock)
{
    signIn();
    ASSERT_EQ(call("GET", QStringLiteral("/products")).status, 200);

    const auto &seen = api.seen.last();
    EXPECT_EQ(seen.path, QStringLiteral("/products"));
    EXPECT_EQ(seen.header("Authorization"), "Bearer " + token.toUtf8());
    EXPECT_EQ(seen.header("Accept-Language"), "fr");
    EXPECT_EQ(seen.header("Accept"), "application/json");
    EXPECT_EQ(seen.header("X-Client-Time"), "2026-12-15T10:00:00.000Z");
    EXPECT_FALSE(seen.has("Idempotency-Key"));
}

TEST_F(ApiClientServerTest, CallersLanguageIsKept)
{
    HttpRequest request;
    request.path = QStringLiteral("/units");
    request.setHeader("Accept-Language", "ar-DZ");
    call(request);
    EXPECT_EQ(api.seen.last().header("Accept-Language"), "ar-DZ");
}

TEST_F(ApiClientServerTest, AnotherHostGetsNeitherTokenNorDeviceClock)
{
    signIn();
    RecordingServer other;
    const HttpAnswer answer = call("GET", other.url(QStringLiteral("/units")));
    EXPECT_EQ(answer.status, 401); // the other service does not know us
    ASSERT_EQ(other.seen.size(), 1);
    EXPECT_FALSE(other.seen[0].has("Authorization"));
    EXPECT_FALSE(other.seen[0].has("X-Client-Time"));
    EXPECT_EQ(other.seen[0].header("Accept-Language"), "fr");
    EXPECT_EQ(expiredCalls, 0) << "another service's refusal does not end our session";
}

TEST_F(ApiClientServerTest, DateHeaderFiveSecondsAheadGivesFiveSecondOffset)
{
    api.serverNow = kDeviceNow.addSecs(5);
    call("GET", QStringLiteral("/units"));
    EXPECT_EQ(clock.offset(), 5s);
    EXPECT_EQ(clock.now(), kDeviceNow.addSecs(5));
    EXPECT_EQ(clock.toDevice(kDeviceNow.addSecs(65)), kDeviceNow.addSecs(60));
}

TEST_F(ApiClientServerTest, ExpiredSessionOnlyOutsideSignIn)
{
    token = QStringLiteral("stale-token");
    const HttpAnswer refused = call("GET", QStringLiteral("/products"));
    EXPECT_EQ(refused.status, 401) << "the caller still gets the answer";
    EXPECT_EQ(expiredCalls, 1);

    const HttpAnswer wrongPassword = call("POST", QStringLiteral("/auth/login"),
        { { "username", "admin" }, { "password", "wrong" }, { "device_fingerprint_hash", "device-a" } });
    EXPECT_EQ(wrongPassword.status, 401);
    EXPECT_EQ(expiredCalls, 1);
}

TEST_F(ApiClientServerTest, DroppedGetIsRetriedAfterHalfSecondTwoAndFiveSeconds)
{
    signIn();
    test::LogCapture log;
    addFault({ { "fault", "drop" }, { "path", "/units" } });
    // The fourth attempt gets through.
    delay->onWait = [this](int index) {
        if (index == 2) {
            api.server->faults().clear();
        }
    };
    const HttpAnswer answer = call("GET", QStringLiteral("/units"));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(delay->waits(), (std::vector<std::chrono::milliseconds> { 500ms, 2000ms, 5000ms }));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("ApiClient: retry")),
        (QStringList { QStringLiteral("ApiClient: retry 1 for /api/v1/units"),
            QStringLiteral("ApiClient: retry 2 for /api/v1/units"),
            QStringLiteral("ApiClient: retry 3 for /api/v1/units") }));
    // Each retry carried the token again.
    EXPECT_EQ(api.seen.last().header("Authorization"), "Bearer " + token.toUtf8());
}

TEST_F(ApiClientServerTest, GetFailingEveryAttemptEndsAsMappedFailure)
{
    addFault({ { "fault", "drop" }, { "path", "/units" } });
    try {
        call("GET", QStringLiteral("/units"));
        FAIL() << "no failure";
    } catch (const NoInternetException &e) {
        EXPECT_TRUE(e.mayHaveReachedServer());
    }
    EXPECT_EQ(delay->waits().size(), 3u);
}

TEST_F(ApiClientServerTest, PostIsNeverRetried)
{
    signIn();
    addFault({ { "fault", "drop" }, { "path", "/customers" }, { "method", "POST" } });
    EXPECT_THROW(call("POST", QStringLiteral("/customers"), { { "name", "Ann" } }), NoInternetException);
    EXPECT_TRUE(delay->waits().empty());
}

TEST_F(ApiClientServerTest, ServerErrorStatusIsAnAnswerAndNotRetried)
{
    signIn();
    addFault({ { "fault", "status" }, { "path", "/units/*" }, { "status", 503 } });
    const HttpAnswer answer = call("PUT", QStringLiteral("/units/1"), { { "name", "Box" } });
    EXPECT_EQ(answer.status, 503);
    EXPECT_TRUE(delay->waits().empty());
}

// Qt sends a request again by itself when its connection closes without an answer. The outbox's
// key turns that second delivery into a replay of the first.
TEST_F(ApiClientServerTest, IdempotencyKeyMakesTransportResendHarmless)
{
    signIn();
    addFault(
        { { "fault", "drop_after_commit" }, { "path", "/customers" }, { "method", "POST" }, { "count", 1 } });
    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/customers");
    request.body = R"({"name":"Ann"})";
    request.idempotencyKey = QStringLiteral("57-1765792800000");
    const HttpAnswer answer = call(request);

    EXPECT_EQ(answer.status, 201);
    EXPECT_EQ(answer.header("Idempotent-Replayed"), "true");
    EXPECT_EQ(customerCount(), 1);
    const auto posts = std::count_if(api.seen.cbegin(), api.seen.cend(),
        [](const auto &s) { return s.method == "POST" && s.path == u"/customers"; });
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(api.seen[api.seen.size() - 2].header("Idempotency-Key"), "57-1765792800000");

    // A key on a GET is not sent: only outbox writes carry one.
    request = {};
    request.path = QStringLiteral("/units");
    request.idempotencyKey = QStringLiteral("58-1");
    call(request);
    EXPECT_FALSE(api.seen.last().has("Idempotency-Key"));
}

TEST(NetworkSpeedTest, SlowFlagFollowsTheBands)
{
    NetworkSpeed speed;
    QList<bool> told;
    QObject::connect(&speed, &NetworkSpeed::slowChanged, [&](bool slow) { told << slow; });
    speed.observe(6s);
    EXPECT_TRUE(speed.slow());
    speed.observe(3s);
    EXPECT_TRUE(speed.slow()) << "between the bands the flag stays";
    speed.observe(4999999us);
    EXPECT_TRUE(speed.slow());
    speed.observe(1s);
    EXPECT_FALSE(speed.slow());
    speed.observe(3s);
    EXPECT_FALSE(speed.slow());
    speed.observe(5s);
    EXPECT_TRUE(speed.slow());
    EXPECT_EQ(told, (QList<bool> { true, false, true }));
}

} // namespace api_client_server_test
} // namespace
} // namespace korvo
