#include "core/connectivity/connectivity_service.h"
#include "core/services/background_task_scheduler.h"
#include "core/settings/preference_store.h"
#include "core/sync/online_state.h"
#include "di/service_registry.h"
#include "startup/desktop_steps.h"
#include "startup/startup_sequence.h"
#include "support/async.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {
namespace desktop_steps_test {

class RecordingScheduler : public korvo::BackgroundTaskScheduler {
public:
    QStringList cancelled;
    QCoro::Task<void> initialize() override { co_return; }
    void cancelByUniqueName(const QString &uniqueName) override { cancelled.append(uniqueName); }
};

struct LegacyFlagCase {
    std::optional<QVariant> stored;
    bool removed;
};

class LegacyBackupFlag : public ::testing::TestWithParam<LegacyFlagCase> { };

TEST_P(LegacyBackupFlag, IsRemovedAndItsTaskCancelledOnlyWhenItHoldsTrue)
{
    const auto &c = GetParam();
    korvo::MemoryPreferenceStore store;
    const QString key = QStringLiteral("auto_backup_enabled");
    if (c.stored)
        korvo::test::await(store.write(key, *c.stored));
    const int writesBefore = store.writeCount();
    RecordingScheduler scheduler;

    korvo::test::await(korvo::startup::clearLegacyBackupFlag(store, scheduler));

    if (c.removed) {
        EXPECT_FALSE(store.getBool(key).has_value());
        EXPECT_EQ(scheduler.cancelled, QStringList { QStringLiteral("korvo_auto_backup") });
    } else {
        EXPECT_EQ(store.writeCount(), writesBefore);
        EXPECT_EQ(store.read(key), c.stored);
        EXPECT_TRUE(scheduler.cancelled.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Values, LegacyBackupFlag,
    ::testing::Values(LegacyFlagCase { std::nullopt, false }, LegacyFlagCase { QVariant(false), false },
        LegacyFlagCase { QVariant(QStringLiteral("true")), false }, LegacyFlagCase { QVariant(true), true }));

TEST(VersionSetting, JoinsVersionAndBuildWithAColon)
{
    using korvo::startup::versionSetting;
    EXPECT_EQ(versionSetting(QStringLiteral("2.4.1+57")), QStringLiteral("2.4.1:57"));
    EXPECT_EQ(versionSetting(QStringLiteral("13.0.13")), QStringLiteral("13.0.13:"));
    EXPECT_EQ(versionSetting(QString()), QStringLiteral(":"));
}

// The desktop program's own steps over a real registry, with the view left out.
TEST(DesktopSteps, StartUpRunsThroughOnTheDesktopWithTheMissingPlatformServicesLogged)
{
    QStandardPaths::setTestModeEnabled(true);
    korvo::di::ScopedRegistry scope;
    korvo::startup::StartupSteps steps = korvo::startup::desktopSteps(scope.registry());
    bool viewRan = false;
    steps.runApplicationView = [&viewRan] { viewRan = true; };
    korvo::startup::StartupSequence sequence(std::move(steps));
    korvo::test::LogCapture log;

    korvo::test::await(sequence.run());
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();

    EXPECT_FALSE(sequence.endedEarly());
    EXPECT_TRUE(viewRan);
    const QString noScheduler = QStringLiteral("no background task scheduler on this platform");
    EXPECT_EQ(log.linesStartingWith(
                  QStringLiteral("Background task scheduler initialisation failed (non-fatal): ")),
        QStringList {
            QStringLiteral("Background task scheduler initialisation failed (non-fatal): ") + noScheduler });
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("FCM permission error: ")).size(), 1);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("initNotification error: ")).size(), 1);
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("Uncaught error: ")).isEmpty())
        << log.lines().join(u'\n').toStdString();
    // The write guard reads the connectivity service itself, built on this thread.
    auto &connectivity = scope.registry().get<korvo::connectivity::ConnectivityService>();
    EXPECT_EQ(&scope.registry().get<korvo::sync::OnlineState>(),
        static_cast<korvo::sync::OnlineState *>(&connectivity));
    EXPECT_EQ(connectivity.thread(), QThread::currentThread());
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("ConnectivityService: initializing")).size(), 1);
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("Error checking and resetting budgets: ")).isEmpty());
    // The test program reports no version.
    EXPECT_EQ(scope.registry().get<korvo::PreferenceStore>().getString(QStringLiteral("Version")),
        QStringLiteral(":"));
}

} // namespace desktop_steps_test
} // namespace
