#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/settings/preference_store.h"
#include "features/splash/data/country_lookup.h"
#include "features/splash/data/splash_services.h"
#include "support/async.h"
#include "support/manual_delay.h"
#include "support/scripted_http_server.h"

#include <QNetworkAccessManager>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvo {
namespace {
namespace splash_services_test {

using namespace std::chrono_literals;
using test::ScriptedHttpServer;

ScriptedHttpServer::Script answer(int status, QByteArray body)
{
    return [status, body](QTcpSocket &socket, const auto &) {
        socket.write(ScriptedHttpServer::head(status,
                         { { "Content-Length", QByteArray::number(body.size()) }, { "Connection", "close" } })
            + body);
    };
}

struct LookupCase {
    const char *what;
    int status;
    const char *body;
    std::optional<const char *> country;
};

class CountryAnswers : public ::testing::TestWithParam<LookupCase> { };

TEST_P(CountryAnswers, GiveTheCountryOrNothing)
{
    const LookupCase &c = GetParam();
    ScriptedHttpServer server(answer(c.status, QByteArray(c.body)));
    QNetworkAccessManager network;
    auto deadline = std::make_shared<test::ManualDelay>();
    deadline->holds = true;
    CountryLookup lookup(network, server.url(QStringLiteral("/json")), deadline);
    const std::optional<QString> country = test::await(lookup.lookUp());
    if (c.country) {
        EXPECT_EQ(country, QString::fromLatin1(*c.country)) << c.what;
    } else {
        EXPECT_EQ(country, std::nullopt) << c.what;
    }
    EXPECT_EQ(deadline->waits(), (std::vector<std::chrono::milliseconds> { 10000ms })) << c.what;
    ASSERT_EQ(server.requests().size(), 1) << c.what;
    EXPECT_EQ(server.requests()[0].method, QByteArray("GET"));
}

INSTANTIATE_TEST_SUITE_P(CountryLookup, CountryAnswers,
    ::testing::Values(LookupCase { "a country", 200, R"({"ip":"1.2.3.4","country":"DZ"})", "DZ" },
        LookupCase { "no country field", 200, R"({"ip":"1.2.3.4"})", "" },
        LookupCase { "another status", 429, R"({"country":"DZ"})", std::nullopt },
        LookupCase { "not an object", 200, R"(["DZ"])", std::nullopt },
        LookupCase { "not JSON", 200, "DZ", std::nullopt },
        LookupCase { "a country that is not a text", 200, R"({"country":12})", std::nullopt }));

TEST(CountryLookup, ABodyOverTheBoundGivesNothing)
{
    const QByteArray big
        = "{\"country\":\"DZ\",\"pad\":\"" + QByteArray(CountryLookup::kMaxBodyBytes, 'x') + "\"}";
    ScriptedHttpServer server(answer(200, big));
    QNetworkAccessManager network;
    auto deadline = std::make_shared<test::ManualDelay>();
    deadline->holds = true;
    CountryLookup lookup(network, server.url(QStringLiteral("/json")), deadline);
    EXPECT_EQ(test::await(lookup.lookUp()), std::nullopt);
}

TEST(CountryLookup, AnAnswerLaterThanTheLimitGivesNothing)
{
    // The service never answers; the deadline passes.
    ScriptedHttpServer server([](QTcpSocket &, const auto &) {});
    QNetworkAccessManager network;
    auto deadline = std::make_shared<test::ManualDelay>();
    deadline->holds = true;
    deadline->onWait
        = [&deadline](int) { QTimer::singleShot(50, deadline.get(), [&deadline] { deadline->release(); }); };
    CountryLookup lookup(network, server.url(QStringLiteral("/json")), deadline);
    EXPECT_EQ(test::await(lookup.lookUp()), std::nullopt);
}

TEST(CountryLookup, TheAddressIsASettingAndMustBeSafe)
{
    MemoryPreferenceStore store;
    EXPECT_EQ(CountryLookup::addressFrom(store), std::nullopt);
    const std::pair<const char *, bool> cases[] = {
        { "https://geo.example.com/json", true },
        { "http://geo.example.com/json", false },
        { "http://127.0.0.1:8080/json", true },
        { "ftp://geo.example.com/json", false },
        { "", false },
    };
    for (const auto &[address, allowed] : cases) {
        test::await(store.write(CountryLookup::kAddressKey, QString::fromLatin1(address)));
        EXPECT_EQ(CountryLookup::addressFrom(store).has_value(), allowed) << address;
    }
}

TEST(SplashServices, AStoredSessionNeedsATokenAndAUser)
{
    const std::tuple<std::optional<const char *>, std::optional<const char *>, bool> cases[] = {
        { "t0k", R"({"id":1})", true },
        { "", R"({"id":1})", false },
        { "t0k", std::nullopt, false },
        { std::nullopt, R"({"id":1})", false },
    };
    for (const auto &[token, user, expected] : cases) {
        MemoryPreferenceStore store;
        if (token) {
            test::await(store.write(QStringLiteral("auth_token"), QString::fromLatin1(*token)));
        }
        if (user) {
            test::await(store.write(QStringLiteral("user_data"), QString::fromLatin1(*user)));
        }
        EXPECT_EQ(hasStoredSession(store), expected) << token.value_or("(none)");
    }
}

TEST(SplashServices, KioskAtStartReadsItsFlag)
{
    MemoryPreferenceStore store;
    EXPECT_FALSE(kioskLaunchesOnStart(store));
    const std::pair<const char *, bool> cases[] = {
        { R"({"launch_on_start":true})", true },
        { R"({"launch_on_start":false})", false },
        { R"({"other":1})", false },
    };
    for (const auto &[json, expected] : cases) {
        test::await(store.write(QStringLiteral("price_checker_settings"), QString::fromLatin1(json)));
        EXPECT_EQ(kioskLaunchesOnStart(store), expected) << json;
    }
    test::await(store.write(QStringLiteral("price_checker_settings"), QStringLiteral("{broken")));
    EXPECT_THROW(kioskLaunchesOnStart(store), std::exception);
}

struct Applied {
    std::vector<std::string> calls;
    CompanyStatusAppliers appliers()
    {
        CompanyStatusAppliers a;
        a.multiCurrency = [this](nlohmann::ordered_json j) -> QCoro::Task<void> {
            calls.push_back("currency " + j.dump());
            co_return;
        };
        a.syncMode = [this](QString mode) -> QCoro::Task<void> {
            calls.push_back("mode " + mode.toStdString());
            co_return;
        };
        a.company = [this](nlohmann::ordered_json j) -> QCoro::Task<void> {
            calls.push_back("company " + j.value("country", std::string()));
            co_return;
        };
        return a;
    }
};

TEST(SplashServices, TheCompanyRecordReachesItsAppliersOnlyFromAGoodAnswer)
{
    const std::pair<const char *, std::vector<std::string>> cases[] = {
        { R"({"success":true,"data":{"multi_currency":{"enabled":true},"company":{"sync_mode":"online_only","country":"DZ"}}})",
            { R"(currency {"enabled":true})", "mode online_only", "company DZ" } },
        { R"({"success":true,"data":{"company":{"country":"FR"}}})", { "mode ", "company FR" } },
        { R"({"success":false,"data":{"company":{"country":"FR"}}})", {} },
        { R"({"success":true,"data":[]})", {} },
        { R"({"success":true})", {} },
        { R"([1])", {} },
    };
    for (const auto &[body, expected] : cases) {
        ScriptedHttpServer server(answer(200, QByteArray(body)));
        ServerClock clock;
        NetworkSpeed speed;
        ApiClient client({ server.url(QStringLiteral("/api/v1")), {} }, {}, clock, speed,
            std::make_shared<test::ManualDelay>());
        Applied applied;
        test::await(refreshCompanyStatus(client, applied.appliers()));
        EXPECT_EQ(applied.calls, expected) << body;
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests()[0].target, QByteArray("/api/v1/auth/company-status"));
    }
}

} // namespace splash_services_test
} // namespace
} // namespace korvo
