#include "core/settings/preference_store.h"
#include "core/update/app_version.h"
#include "features/desktop_update/data/desktop_update.h"
#include "features/desktop_update/data/desktop_update_service.h"
#include "features/desktop_update/data/installer_launcher.h"
#include "features/desktop_update/desktop_update_world.h"
#include "features/desktop_update/presentation/cubit/desktop_update_cubit.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "support/scripted_http_server.h"
#include "support/temp_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace korvo {
namespace {

TEST(DesktopUpdateEntryTest, BuildsUrgencyAndTypesFollowTheManifestRules)
{
    const Json base { { "build_number", 415 }, { "download_url", "https://dl.example/setup.exe" } };
    const auto with = [&](Json extra) {
        Json entry = base;
        entry.update(extra);
        return entry;
    };
    const auto ago
        = [](qint64 seconds) { return kDuNow.addSecs(-seconds).toString(Qt::ISODate).toStdString(); };
    struct Case {
        const char *name;
        Json entry;
        std::optional<qint64> build; // none: no update
        DesktopUpdateUrgency urgency = DesktopUpdateUrgency::optional;
    };
    const Case cases[] = {
        { "same build", with({ { "build_number", 414 } }), std::nullopt },
        { "one newer", base, 415 },
        { "text with blanks", with({ { "build_number", " 415 " } }), 415 },
        { "real truncated", with({ { "build_number", 415.9 } }), 415 },
        { "real truncated to the running build", with({ { "build_number", 414.9 } }), std::nullopt },
        { "text not a number", with({ { "build_number", "415a" } }), std::nullopt },
        { "empty address", with({ { "download_url", "" } }), std::nullopt },
        { "address of another kind", with({ { "download_url", 5 } }), std::nullopt },
        { "notes of another kind", with({ { "notes", Json::array() } }), std::nullopt },
        { "mandatory as text", with({ { "is_mandatory", "true" } }), 415 },
        { "mandatory as 1", with({ { "is_mandatory", 1 } }), 415 },
        { "mandatory", with({ { "is_mandatory", true } }), 415, DesktopUpdateUrgency::mandatory },
        { "min supported equal", with({ { "min_supported_build", 414 } }), 415 },
        { "min supported above", with({ { "min_supported_build", "415" } }), 415,
            DesktopUpdateUrgency::mandatory },
        { "13 d 23 h", with({ { "released_at", ago(13 * 86400 + 23 * 3600) } }), 415 },
        { "14 d", with({ { "released_at", ago(14 * 86400) } }), 415, DesktopUpdateUrgency::insistent },
        { "14 d as a date", with({ { "released_at", "2026-06-01" } }), 415, DesktopUpdateUrgency::insistent },
        { "future date", with({ { "released_at", "2027-01-01" } }), 415 },
        { "unreadable date", with({ { "released_at", "last spring" } }), 415 },
        { "old but mandatory", with({ { "released_at", ago(40 * 86400) }, { "is_mandatory", true } }), 415,
            DesktopUpdateUrgency::mandatory },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto update = DesktopUpdate::fromManifestEntry(c.entry, 414, kDuNow);
        ASSERT_EQ(update.has_value(), c.build.has_value());
        if (update) {
            EXPECT_EQ(update->buildNumber, *c.build);
            EXPECT_EQ(update->urgency, c.urgency);
        }
    }
}

TEST(DesktopUpdateEntryTest, DigestAndSizeLabel)
{
    DesktopUpdate update;
    update.checksum = QString(64, QLatin1Char('a'));
    EXPECT_TRUE(update.canInstallAutomatically());
    update.checksum = QString(63, QLatin1Char('a'));
    EXPECT_FALSE(update.canInstallAutomatically());
    update.checksum = QString(64, QLatin1Char('g'));
    EXPECT_FALSE(update.canInstallAutomatically());

    const Json upper { { "build_number", 2 }, { "download_url", "https://x/y" },
        { "checksum", std::string(64, 'A') } };
    EXPECT_TRUE(DesktopUpdate::fromManifestEntry(upper, 1, kDuNow)->canInstallAutomatically());

    const std::pair<std::optional<qint64>, std::optional<QString>> sizes[] = {
        { 52'428'800, QStringLiteral("50.0 MB") },
        { 1'073'741'824, QStringLiteral("1.00 GB") },
        { 1'073'741'823, QStringLiteral("1024.0 MB") },
        { 0, std::nullopt },
        { std::nullopt, std::nullopt },
    };
    for (const auto &[bytes, label] : sizes) {
        update.sizeBytes = bytes;
        EXPECT_EQ(update.sizeLabel(), label);
    }
    EXPECT_EQ(DesktopUpdateException(DesktopUpdateFailure::checksum).toString(),
        QStringLiteral("DesktopUpdateException(DesktopUpdateFailure.checksum)"));
}

TEST(DesktopUpdateServiceTest, SnoozeHidesOnlyOptionalUpdatesFromAutomaticChecks)
{
    DuWorld world;
    world.now = kDuNow.addSecs(-60);
    test::await(world.service.snooze());
    world.now = kDuNow;
    EXPECT_FALSE(test::await(world.service.check(false)).has_value());
    EXPECT_TRUE(test::await(world.service.check(true)).has_value());

    world.windows["released_at"] = kDuNow.addDays(-20).toString(Qt::ISODate).toStdString();
    EXPECT_TRUE(test::await(world.service.check(false)).has_value()) << "insistent ignores the postponement";

    world.windows.erase("released_at");
    world.now = kDuNow.addDays(3);
    EXPECT_TRUE(test::await(world.service.check(false)).has_value()) << "three days later";
    test::await(world.service.clearSnooze());
    EXPECT_EQ(world.prefs.getInt64(DesktopUpdateService::snoozedUntilKey), 0);
}

TEST(DesktopUpdateServiceTest, ManifestWithoutWindowsOrOffHttpsGivesNothing)
{
    DuWorld world;
    world.windows = "not an entry";
    EXPECT_FALSE(test::await(world.service.check(true)).has_value());

    DuWorld remote;
    test::await(
        remote.prefs.setString(DesktopUpdateService::serverKey, QStringLiteral("http://dl.example.com")));
    EXPECT_FALSE(test::await(remote.service.check(true)).has_value());
    EXPECT_TRUE(remote.server.requests().isEmpty());
    EXPECT_FALSE(DesktopUpdateService::allowedUrl(QUrl(QStringLiteral("ftp://127.0.0.1/x"))));
    EXPECT_TRUE(DesktopUpdateService::allowedUrl(QUrl(QStringLiteral("https://dl.example.com/x"))));
}

TEST(DesktopUpdateServiceTest, DownloadVerifiesAndReusesTheInstaller)
{
    DuWorld world;
    const DesktopUpdate update = world.update();
    qint64 lastReceived = 0;
    const QString path
        = test::await(world.service.download(update, nullptr, [&](qint64 r, qint64) { lastReceived = r; }));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/korvo_update/KorvoSetup_build415.exe")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), world.installer);
    EXPECT_EQ(lastReceived, world.installer.size());
    EXPECT_EQ(world.installerRequests, 1);

    // Already on disk with the right digest: no transfer.
    EXPECT_EQ(test::await(world.service.download(update, nullptr, {})), path);
    EXPECT_EQ(world.installerRequests, 1);

    // A stale file of the same name is fetched again and overwritten.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("tampered");
    file.close();
    EXPECT_EQ(test::await(world.service.download(update, nullptr, {})), path);
    EXPECT_EQ(world.installerRequests, 2);
    EXPECT_EQ(QFileInfo(path).size(), world.installer.size());
}

DesktopUpdateFailure duFailureOf(QCoro::Task<QString> task)
{
    try {
        test::await(std::move(task));
    } catch (const DesktopUpdateException &error) {
        return error.failure();
    }
    ADD_FAILURE() << "no failure";
    return DesktopUpdateFailure::launch;
}

TEST(DesktopUpdateServiceTest, FailedDownloadsLeaveNoFileBehind)
{
    DuWorld world;
    const DesktopUpdate good = world.update();
    const QString path = world.service.installerPath(good);

    DesktopUpdate wrong = good;
    wrong.checksum = QString(64, QLatin1Char('0'));
    EXPECT_EQ(duFailureOf(world.service.download(wrong, nullptr, {})), DesktopUpdateFailure::checksum);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(world.installerRequests, 1);

    DesktopUpdate unsigned_ = good;
    unsigned_.checksum.reset();
    EXPECT_EQ(duFailureOf(world.service.download(unsigned_, nullptr, {})), DesktopUpdateFailure::checksum);
    EXPECT_EQ(world.installerRequests, 1) << "nothing fetched without a digest";

    world.installerStatus = 404;
    EXPECT_EQ(duFailureOf(world.service.download(good, nullptr, {})), DesktopUpdateFailure::network);
    EXPECT_FALSE(QFile::exists(path));

    world.installerStatus = 200;
    world.stallInstaller = true;
    auto cancel = std::make_shared<DownloadCancelHandle>();
    EXPECT_EQ(duFailureOf(world.service.download(good, cancel,
                  [&](qint64 received, qint64) {
                      if (received > 0) {
                          cancel->cancel();
                      }
                  })),
        DesktopUpdateFailure::cancelled);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(QFileInfo(path).path()).entryList(QDir::Files).isEmpty());
}

TEST(DesktopUpdateCubitTest, ChecksOnlyWhenStaleAndKeepsOneOffer)
{
    DuWorld world;
    auto hooks = std::make_shared<DuHooks>();
    DesktopUpdateCubit cubit(world.service, hooks, [&] { return world.now; });
    world.windows["build_number"] = 414; // nothing new yet
    test::await(cubit.checkIfStale());
    EXPECT_EQ(cubit.state().status, DesktopUpdateStatus::idle);
    EXPECT_EQ(cubit.state().lastCheckAt, kDuNow);

    world.windows["build_number"] = 415;
    const auto manifestRequests = [&] {
        int n = 0;
        for (const auto &r : world.server.requests()) {
            n += r.target == "/download/apps.json";
        }
        return n;
    };
    world.now = kDuNow.addSecs(21'599);
    test::await(cubit.checkIfStale());
    EXPECT_EQ(manifestRequests(), 1);
    world.now = kDuNow.addSecs(21'600);
    test::await(cubit.checkIfStale());
    EXPECT_EQ(manifestRequests(), 2);
    EXPECT_EQ(cubit.state().status, DesktopUpdateStatus::available);

    // An offer stands: a manual check does not ask again.
    test::await(cubit.check(true));
    EXPECT_EQ(manifestRequests(), 2);

    DuWorld quiet;
    quiet.windows["build_number"] = 1;
    DesktopUpdateCubit manual(quiet.service, hooks, [&] { return quiet.now; });
    QList<DesktopUpdateStatus> seen;
    QObject::connect(
        &manual, &DesktopUpdateCubit::stateChanged, [&](const DesktopUpdateState &s) { seen << s.status; });
    test::await(manual.check(true));
    EXPECT_EQ(
        seen, (QList<DesktopUpdateStatus> { DesktopUpdateStatus::checking, DesktopUpdateStatus::upToDate }));
}

TEST(DesktopUpdateCubitTest, CancelReturnsToTheOfferAndFailureIsShown)
{
    DuWorld world;
    world.stallInstaller = true;
    DesktopUpdateCubit cubit(world.service, std::make_shared<DuHooks>(), [&] { return world.now; });
    test::await(cubit.check(true));
    QObject::connect(&cubit, &DesktopUpdateCubit::stateChanged, [&](const DesktopUpdateState &s) {
        if (s.status == DesktopUpdateStatus::downloading && s.receivedBytes > 0) {
            cubit.cancelDownload();
        }
    });
    test::await(cubit.startDownload());
    EXPECT_EQ(cubit.state().status, DesktopUpdateStatus::available);
    EXPECT_EQ(cubit.state().receivedBytes, 0);
    EXPECT_FALSE(cubit.state().failure.has_value());

    world.stallInstaller = false;
    world.installerStatus = 500;
    test::await(cubit.startDownload());
    EXPECT_EQ(cubit.state().status, DesktopUpdateStatus::failed);
    EXPECT_EQ(cubit.state().failure, DesktopUpdateFailure::network);
    cubit.clearFailure();
    EXPECT_EQ(cubit.state().status, DesktopUpdateStatus::available);
}

TEST(DesktopUpdateCubitTest, InstallChecksTheFileAgainAndStartsTheLauncher)
{
    DuWorld world;
    auto hooks = std::make_shared<DuHooks>();
    DesktopUpdateCubit cubit(world.service, hooks, [&] { return world.now; });
    test::await(cubit.check(true));
    test::await(cubit.startDownload());
    ASSERT_EQ(cubit.state().status, DesktopUpdateStatus::readyToInstall);
    const QString path = world.service.installerPath(*cubit.state().update);

    // Swapped after verification: refused before anything starts.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("swapped");
    file.close();
    test::await(cubit.install());
    EXPECT_EQ(cubit.state().status, DesktopUpdateStatus::failed);
    EXPECT_EQ(cubit.state().failure, DesktopUpdateFailure::checksum);
    EXPECT_TRUE(world.launcher->launched.isEmpty());
    EXPECT_EQ(hooks->steps, (QStringList { QStringLiteral("before"), QStringLiteral("reopen") }));

    cubit.clearFailure();
    test::await(cubit.startDownload());
    hooks->steps.clear();
    world.launcher->starts = false;
    test::await(cubit.install());
    EXPECT_EQ(cubit.state().failure, DesktopUpdateFailure::launch);
    EXPECT_EQ(hooks->steps, (QStringList { QStringLiteral("before"), QStringLiteral("reopen") }));

    cubit.clearFailure();
    test::await(cubit.startDownload());
    hooks->steps.clear();
    world.launcher->starts = true;
    test::await(cubit.install());
    EXPECT_EQ(world.launcher->launched.last(), path);
    EXPECT_EQ(hooks->steps, (QStringList { QStringLiteral("before"), QStringLiteral("end") }));
}

TEST(DesktopUpdateCubitTest, DismissPostponesOnlyOptionalOffers)
{
    DuWorld world;
    DesktopUpdateCubit cubit(world.service, std::make_shared<DuHooks>(), [&] { return world.now; });
    test::await(cubit.check(false));
    test::await(cubit.dismiss());
    EXPECT_GT(
        world.prefs.getInt64(DesktopUpdateService::snoozedUntilKey).value_or(0), kDuNow.toMSecsSinceEpoch());
    EXPECT_EQ(cubit.state().status, DesktopUpdateStatus::available);

    DuWorld insistent;
    insistent.windows["released_at"] = "2026-01-01";
    DesktopUpdateCubit second(insistent.service, std::make_shared<DuHooks>(), [&] { return insistent.now; });
    test::await(second.check(false));
    test::await(second.dismiss());
    EXPECT_FALSE(insistent.prefs.getInt64(DesktopUpdateService::snoozedUntilKey).has_value());
}

TEST(DesktopUpdateBadgeTest, LabelsFollowStatusAndPlatform)
{
    DesktopUpdateState state;
    state.status = DesktopUpdateStatus::downloading;
    state.receivedBytes = 1;
    state.totalBytes = 3;
    EXPECT_FALSE(desktopUpdateBadgeLabel(state, false).has_value())
        << "off where the launcher is unsupported";
    EXPECT_EQ(desktopUpdateBadgeLabel(state, true)->percent, 33);
    state.totalBytes = 0;
    EXPECT_EQ(desktopUpdateBadgeLabel(state, true)->key, QStringLiteral("desktop_update.downloading"));
    state.status = DesktopUpdateStatus::failed;
    EXPECT_EQ(desktopUpdateBadgeLabel(state, true)->key, QStringLiteral("desktop_update.badge_available"));
    state.status = DesktopUpdateStatus::upToDate;
    EXPECT_FALSE(desktopUpdateBadgeLabel(state, true).has_value());

    EXPECT_TRUE(desktopUpdateGateOpens(DesktopUpdateStatus::idle, DesktopUpdateStatus::available, true));
    EXPECT_FALSE(
        desktopUpdateGateOpens(DesktopUpdateStatus::available, DesktopUpdateStatus::available, true));
    EXPECT_FALSE(desktopUpdateGateOpens(DesktopUpdateStatus::idle, DesktopUpdateStatus::available, false));
    EXPECT_FALSE(UnsupportedInstallerLauncher().supported());
}

} // namespace
} // namespace korvo
