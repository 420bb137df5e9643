#include "core/settings/preference_store.h"
#include "core/update/app_update_service.h"
#include "core/update/app_version.h"
#include "support/async.h"

#include <QObject>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>
#include <stdexcept>

namespace {
namespace app_update_test {

using namespace korvo;
using korvo::test::await;

class FakeStore : public AppUpdateStore {
public:
    bool isSupported() const override { return supported; }
    QCoro::Task<std::optional<AvailableAppUpdate>> check() override
    {
        std::optional<AvailableAppUpdate> copy = offered;
        co_return copy;
    }
    QCoro::Task<AppUpdateResult> startFlexible() override
    {
        throw std::runtime_error("store gone");
        co_return AppUpdateResult::success;
    }
    QCoro::Task<AppUpdateResult> startImmediate(AvailableAppUpdate) override
    {
        co_return AppUpdateResult::declined;
    }
    QCoro::Task<void> install() override
    {
        throw std::runtime_error("nothing downloaded");
        co_return;
    }
    bool supported = true;
    std::optional<AvailableAppUpdate> offered;
};

constexpr qint64 kNow = 1'765'000'000'000;

struct Fixture {
    MemoryPreferenceStore prefs;
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    qint64 now = kNow;
    AppUpdateService service { prefs, store, [this] { return now; } };
};

struct SnoozeCase {
    const char *name;
    AppUpdateUrgency urgency;
    bool downloaded;
    qint64 nowAfterSnooze; // ms after the moment of snoozing
    bool shown;
};

void PrintTo(const SnoozeCase &c, std::ostream *out)
{
    *out << c.name;
}

class Snooze : public ::testing::TestWithParam<SnoozeCase> { };

TEST_P(Snooze, HidesOnlyAnOptionalUpdateNotYetDownloaded)
{
    Fixture f;
    f.store->offered
        = AvailableAppUpdate { 1045, std::nullopt, GetParam().urgency, GetParam().downloaded, true, true };
    await(f.service.snooze());
    EXPECT_EQ(f.prefs.getInt64(QStringLiteral("app_update_snoozed_until")), kNow + 259'200'000);
    f.now = kNow + GetParam().nowAfterSnooze;
    EXPECT_EQ(await(f.service.check()).has_value(), GetParam().shown);
}

constexpr qint64 kThreeDays = 259'200'000;

INSTANTIATE_TEST_SUITE_P(Cases, Snooze,
    ::testing::Values(SnoozeCase { "optional_hidden", AppUpdateUrgency::optional, false, 0, false },
        SnoozeCase { "optional_last_ms", AppUpdateUrgency::optional, false, kThreeDays - 1, false },
        SnoozeCase { "optional_after", AppUpdateUrgency::optional, false, kThreeDays, true },
        SnoozeCase { "mandatory", AppUpdateUrgency::mandatory, false, 0, true },
        SnoozeCase { "downloaded", AppUpdateUrgency::optional, true, 0, true }));

TEST(AppUpdateService, ClearingTheSnoozeStoresZero)
{
    Fixture f;
    f.store->offered
        = AvailableAppUpdate { 7, QStringLiteral("2.5.0"), AppUpdateUrgency::optional, false, true, false };
    await(f.service.snooze());
    await(f.service.clearSnooze());
    EXPECT_EQ(f.prefs.getInt64(QStringLiteral("app_update_snoozed_until")), 0);
    EXPECT_EQ(await(f.service.check()), f.store->offered);
}

TEST(AppUpdateService, UnsupportedStoresOfferNothingAndFailuresBecomeResults)
{
    Fixture f;
    f.store->offered = AvailableAppUpdate {};
    f.store->supported = false;
    EXPECT_FALSE(await(f.service.check()));
    EXPECT_EQ(await(f.service.startFlexible()), AppUpdateResult::failed);
    EXPECT_EQ(await(f.service.startImmediate(AvailableAppUpdate {})), AppUpdateResult::declined);
    EXPECT_NO_THROW(await(f.service.install()));

    NoAppUpdateStore desktop;
    EXPECT_FALSE(desktop.isSupported());
    EXPECT_FALSE(await(desktop.check()));
}

TEST(AvailableAppUpdate, LabelAndUrgencyText)
{
    AvailableAppUpdate unnamed;
    unnamed.versionCode = 1045;
    EXPECT_EQ(unnamed.versionLabel(), QStringLiteral("1045"));
    AvailableAppUpdate named = unnamed;
    named.versionName = QStringLiteral("2.4.1");
    EXPECT_EQ(named.versionLabel(), QStringLiteral("2.4.1"));
    EXPECT_EQ(toString(AppUpdateUrgency::mandatory), QStringLiteral("AppUpdateUrgency.mandatory"));
}

TEST(AppVersionInfo, DisplayForms)
{
    const QString platform = AppVersionInfo::platformLabel();
    ASSERT_FALSE(platform.isEmpty());
    EXPECT_EQ((AppVersionInfo { QStringLiteral("2.4.1"), QStringLiteral("57"), {} }.display()),
        QStringLiteral("2.4.1 (57)"));
    EXPECT_EQ((AppVersionInfo { QStringLiteral("2.4.1"), {}, {} }.display()), QStringLiteral("2.4.1"));
    EXPECT_EQ((AppVersionInfo { {}, QStringLiteral("57"), {} }.display()), QString());
    EXPECT_EQ((AppVersionInfo { {}, QStringLiteral("57"), {} }.fullDisplay()), QString());
    EXPECT_EQ((AppVersionInfo { QStringLiteral("2.4.1"), QStringLiteral("57"), {} }.fullDisplay()),
        QStringLiteral("2.4.1 (57) · ") + platform);
#ifdef Q_OS_WIN
    EXPECT_EQ(platform, QStringLiteral("Windows"));
#endif
}

// A platform read that waits until released, or fails.
class HeldPackageInfo : public QObject, public PackageInfoSource {
    Q_OBJECT
public:
    QCoro::Task<AppVersionInfo> read() override
    {
        ++reads;
        co_await qCoro(this, &HeldPackageInfo::released);
        if (fail) {
            throw std::runtime_error("no package info");
        }
        co_return AppVersionInfo { QStringLiteral("2.4.1"), QStringLiteral("57"),
            QStringLiteral("app.korvo") };
    }
    void release() { Q_EMIT released(); }
    int reads = 0;
    bool fail = false;

Q_SIGNALS:
    void released();
};

TEST(AppVersion, ConcurrentCallersShareOneReadAndAFailureIsRetried)
{
    auto source = std::make_shared<HeldPackageInfo>();
    AppVersion version(source);
    source->fail = true;
    auto first = version.resolve();
    auto second = version.resolve();
    EXPECT_EQ(source->reads, 1);
    source->release();
    EXPECT_EQ(await(std::move(first)), AppVersionInfo {});
    EXPECT_EQ(await(std::move(second)), AppVersionInfo {});
    EXPECT_FALSE(version.cached());

    source->fail = false;
    auto third = version.resolve();
    auto fourth = version.resolve();
    EXPECT_EQ(source->reads, 2);
    source->release();
    EXPECT_EQ(await(std::move(third)).fullDisplay(),
        QStringLiteral("2.4.1 (57) · ") + AppVersionInfo::platformLabel());
    EXPECT_EQ(await(std::move(fourth)).packageName, QStringLiteral("app.korvo"));
    EXPECT_EQ(await(version.resolve()).version, QStringLiteral("2.4.1"));
    EXPECT_EQ(source->reads, 2);
}

} // namespace app_update_test
} // namespace

#include "app_update_test.moc"
