#include "core/network/api_client.h"
#include "core/network/server_clock.h"
#include "core/settings/preference_store.h"
#include "support/async.h"

#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace api_base_address_test {

using namespace std::chrono_literals;

TEST(ApiBaseAddressTest, HttpsRequiredExceptOnLoopback)
{
    const std::pair<const char *, bool> cases[] = {
        { "https://api.example.org/api/v1", true },
        { "http://127.0.0.1:8080/api/v1", true },
        { "http://127.4.5.6/api/v1", true },
        { "http://localhost:8080/api/v1", true },
        { "http://[::1]:8080/api/v1", true },
        { "http://api.example.org/api/v1", false },
        { "http://192.168.1.10/api/v1", false },
        { "ftp://127.0.0.1/api/v1", false },
        { "/api/v1", false },
    };
    for (const auto &[address, allowed] : cases) {
        EXPECT_EQ(ApiClient::isAllowedBase(QUrl(QString::fromLatin1(address))), allowed) << address;
    }
}

TEST(ApiBaseAddressTest, SettingWinsAndRefusedAddressFallsBackToTheCloud)
{
    MemoryPreferenceStore store;
    qputenv("KORVO_API_BASE_URL", "http://127.0.0.1:9999/api/v1");
    EXPECT_EQ(ApiBaseAddress::resolve(store), QUrl(QStringLiteral("http://127.0.0.1:9999/api/v1")));
    test::await(store.write(ApiBaseAddress::settingKey, QStringLiteral("https://pos.example.org/api/v1")));
    EXPECT_EQ(ApiBaseAddress::resolve(store), QUrl(QStringLiteral("https://pos.example.org/api/v1")));
    test::await(store.write(ApiBaseAddress::settingKey, QStringLiteral("http://pos.example.org/api/v1")));
    EXPECT_EQ(ApiBaseAddress::resolve(store), ApiBaseAddress::cloudDefault());
    qunsetenv("KORVO_API_BASE_URL");
}

TEST(ServerClockTest, OnlyOneReadableDateHeaderMovesTheOffset)
{
    const QDateTime device(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);
    ServerClock clock([&] { return device; });
    clock.observe({ { "Date", "Tue, 15 Dec 2026 09:59:58 GMT" } });
    EXPECT_EQ(clock.offset(), -2s);
    clock.observe(
        { { "date", "Tue, 15 Dec 2026 10:00:09 GMT" }, { "Date", "Tue, 15 Dec 2026 10:00:07 GMT" } });
    clock.observe({ { "Date", "yesterday" } });
    clock.observe({});
    EXPECT_EQ(clock.offset(), -2s);
}

} // namespace api_base_address_test
} // namespace
} // namespace korvo
