#include "core/identity/device_identity_service.h"
#include "core/settings/preference_store.h"
#include "support/async.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {
namespace device_identity_test {

using korvo::DeviceIdentityService;
using korvo::MemoryPreferenceStore;

class FakeFacts : public korvo::DeviceFacts {
public:
    QString platform() const override { return QStringLiteral("windows"); }
    QString computerName() const override
    {
        ++reads;
        if (failName) {
            throw std::runtime_error("no hostname");
        }
        return name;
    }
    QString appVersion() const override { return QStringLiteral("2.4.1"); }
    QString timeZoneId() const override { return zone; }
    int utcOffsetSeconds() const override { return offset; }

    QString name = QStringLiteral("TILL-1");
    QString zone = QStringLiteral("Africa/Algiers");
    int offset = 3600;
    bool failName = false;
    mutable int reads = 0;
};

struct Fixture {
    MemoryPreferenceStore store;
    std::shared_ptr<FakeFacts> facts = std::make_shared<FakeFacts>();
    DeviceIdentityService service { store, facts };
};

TEST(DeviceIdentityService, MakesTheFingerprintOnceAndKeepsIt)
{
    Fixture f;
    const QString first = f.service.fingerprint();
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(f.store.getString(QStringLiteral("auth_device_fingerprint")), first);
    EXPECT_EQ(f.service.fingerprint(), first);

    korvo::test::await(f.store.setString(QStringLiteral("auth_device_fingerprint"), QString(300, u'f')));
    EXPECT_EQ(f.service.fingerprint(), QString(191, u'f'));
    korvo::test::await(f.store.setString(QStringLiteral("auth_device_fingerprint"), QString()));
    const QString fresh = f.service.fingerprint();
    EXPECT_EQ(fresh.size(), 36);
    EXPECT_NE(fresh, first);
}

TEST(DeviceIdentityService, CountryIsTwoLettersOrNothing)
{
    const std::vector<std::pair<QString, std::optional<QString>>> cases { { QStringLiteral(" dz "),
                                                                              QStringLiteral("DZ") },
        { QStringLiteral("DZA"), std::nullopt }, { QStringLiteral("d1"), std::nullopt },
        { QString(), std::nullopt }, { QStringLiteral("é1"), std::nullopt } };
    for (const auto &[stored, expected] : cases) {
        Fixture f;
        korvo::test::await(f.store.setString(QStringLiteral("country"), stored));
        EXPECT_EQ(f.service.country(), expected) << stored.toStdString();
    }
}

TEST(DeviceIdentityService, WarmUpCollectsOnceAndKeepsTheUsersName)
{
    Fixture f;
    f.service.setDeviceName(QStringLiteral("  Front counter  "));
    f.service.setDeviceName(QStringLiteral("   "));
    korvo::test::await(f.service.warmUp());
    korvo::test::await(f.service.warmUp());
    EXPECT_EQ(f.facts->reads, 1);
    const korvo::DeviceIdentity identity = f.service.current();
    EXPECT_EQ(identity.deviceName, QStringLiteral("Front counter"));
    EXPECT_EQ(identity.appVersion, QStringLiteral("2.4.1"));
    EXPECT_EQ(identity.timeZone, QStringLiteral("Africa/Algiers"));
    EXPECT_EQ(identity.platform, QStringLiteral("windows"));
    EXPECT_EQ(identity.utcOffsetMinutes, 60);
}

TEST(DeviceIdentityService, FirstRunStoresTheComputersNameAndNoZoneWithoutASlash)
{
    Fixture f;
    EXPECT_FALSE(f.service.current().deviceName);
    f.facts->zone = QStringLiteral("UTC");
    korvo::test::await(f.service.warmUp());
    EXPECT_EQ(f.service.current().deviceName, QStringLiteral("TILL-1"));
    EXPECT_FALSE(f.store.read(QStringLiteral("auth_device_timezone")));
}

TEST(DeviceIdentityService, AFailedReadIsLoggedAndCountsAsNothing)
{
    Fixture f;
    f.facts->failName = true;
    korvo::test::LogCapture log;
    korvo::test::await(f.service.warmUp());
    EXPECT_EQ(log.linesStartingWith(
                     QStringLiteral("DeviceIdentityService: could not read device name — no hostname"))
                  .size(),
        1);
    EXPECT_FALSE(f.service.current().deviceName);
    EXPECT_EQ(f.service.current().appVersion, QStringLiteral("2.4.1"));
}

TEST(DeviceIdentityService, OffsetIsWholeMinutesTowardZero)
{
    for (const auto &[seconds, minutes] :
        std::vector<std::pair<int, int>> { { 3600, 60 }, { -12600, -210 }, { -90, -1 } }) {
        Fixture f;
        f.facts->offset = seconds;
        EXPECT_EQ(f.service.current().utcOffsetMinutes, minutes) << seconds;
    }
}

} // namespace device_identity_test
} // namespace
