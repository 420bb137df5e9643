#include "core/services/background_task_scheduler.h"
#include "core/settings/preference_store.h"
#include "core/sync/background/sync_work_scheduler.h"
#include "core/sync/sync_mode_store.h"
#include "core/sync/sync_mode_transition_service.h"
#include "support/async.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <stdexcept>

namespace korvo::sync {
namespace {
namespace sync_mode_transition_test {

// The system's scheduler as the transitions see it; "none" stands for the desktop, which has
// no scheduler and refuses every registration.
class RecordingScheduler : public BackgroundTaskScheduler {
public:
    QStringList calls;
    bool none = false;
    QCoro::Task<void> initialize() override { co_return; }
    void cancelByUniqueName(const QString &uniqueName) override
    {
        calls.append(QStringLiteral("cancel ") + uniqueName);
    }
    QCoro::Task<void> registerPeriodicTask(PeriodicTask task) override
    {
        if (none) {
            throw std::runtime_error("no background task scheduler on this platform");
        }
        calls.append(QStringLiteral("register ") + task.uniqueName
            + (task.needsNetwork ? QStringLiteral(" online") : QString()));
        co_return;
    }
};

struct Case {
    const char *name = "";
    SyncMode from = SyncMode::hybrid;
    SyncMode to = SyncMode::hybrid;
    bool tokenOwner = false;
    bool online = true;
    bool flushEmpties = true;
    bool otherUserActive = false;
    bool desktop = false;

    SyncModeTransitionResult result = SyncModeTransitionResult::unchanged;
    SyncMode stored = SyncMode::hybrid;
    QStringList scheduler {};
    QStringList toasts {};
    // Flushes, switch-back attempts, full-pull requests and sync passes.
    const char *calls = "";
};

const QString kCancel = QStringLiteral("cancel korvo_outbox_drain");
const QString kRegister = QStringLiteral("register korvo_outbox_drain online");

class SyncModeTransitionTest : public ::testing::TestWithParam<Case> { };

TEST_P(SyncModeTransitionTest, MovesToTheServersModeWithoutLosingUnsentWork)
{
    const Case &c = GetParam();
    MemoryPreferenceStore settings;
    test::await(settings.write(SyncModeStore::kKey, syncModeText(c.from)));
    SyncModeStore store(settings);
    RecordingScheduler system;
    system.none = c.desktop;
    SyncWorkScheduler scheduler(system);
    QStringList toasts;
    int flushes = 0;
    int switches = 0;
    int refreshes = 0;
    int passes = 0;
    SyncModeTransitionService service(store, scheduler,
        { .isOnline = [&c] { return c.online; },
            .flush = [&]() -> QCoro::Task<bool> {
                ++flushes;
                co_return c.flushEmpties;
            },
            .requestSync = [&]() -> QCoro::Task<void> {
                ++passes;
                co_return;
            },
            .markCacheRefreshNeeded = [&] { ++refreshes; },
            .switchBackToTokenOwner = [&]() -> QCoro::Task<bool> {
                ++switches;
                co_return c.otherUserActive;
            },
            .errorToast = [&](const QString &key) { toasts.append(key); } });

    test::LogCapture log;
    EXPECT_EQ(test::await(service.apply(c.to, c.tokenOwner)), c.result);
    QCoreApplication::processEvents();
    EXPECT_EQ(store.mode(), c.stored);
    EXPECT_EQ(settings.getString(SyncModeStore::kKey), syncModeText(c.stored));
    EXPECT_EQ(system.calls, c.scheduler);
    EXPECT_EQ(toasts, c.toasts);
    EXPECT_EQ(QStringLiteral("flush %1, switch %2, full pull %3, pass %4")
                  .arg(flushes)
                  .arg(switches)
                  .arg(refreshes)
                  .arg(passes),
        QString::fromLatin1(c.calls));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("SyncWorkScheduler error (non-fatal): ")).size(),
        c.desktop ? 1 : 0);
}

using R = SyncModeTransitionResult;
constexpr SyncMode hybrid = SyncMode::hybrid;
constexpr SyncMode online = SyncMode::onlineOnly;
constexpr SyncMode offline = SyncMode::offlineOnly;

INSTANTIATE_TEST_SUITE_P(Transitions, SyncModeTransitionTest,
    ::testing::Values(Case { .name = "same mode",
                          .from = hybrid,
                          .to = hybrid,
                          .result = R::unchanged,
                          .stored = hybrid,
                          .calls = "flush 0, switch 0, full pull 0, pass 0" },
        Case { .name = "to online-only while offline",
            .from = hybrid,
            .to = online,
            .online = false,
            .result = R::deferredOffline,
            .stored = hybrid,
            .toasts = { QStringLiteral("sync_mode_transition_requires_internet") },
            .calls = "flush 0, switch 0, full pull 0, pass 0" },
        Case { .name = "to online-only with a row that keeps failing",
            .from = hybrid,
            .to = online,
            .flushEmpties = false,
            .result = R::deferredFlushFailed,
            .stored = hybrid,
            .toasts = { QStringLiteral("sync_mode_transition_flush_failed") },
            .calls = "flush 1, switch 0, full pull 0, pass 0" },
        Case { .name = "to online-only, outbox emptied",
            .from = hybrid,
            .to = online,
            .result = R::applied,
            .stored = online,
            .scheduler = { kCancel },
            .calls = "flush 1, switch 0, full pull 1, pass 1" },
        Case { .name = "online-only to hybrid",
            .from = online,
            .to = hybrid,
            .result = R::applied,
            .stored = hybrid,
            .scheduler = { kRegister },
            .calls = "flush 0, switch 0, full pull 0, pass 1" },
        Case { .name = "to offline-only",
            .from = hybrid,
            .to = offline,
            .result = R::applied,
            .stored = offline,
            .scheduler = { kCancel },
            .calls = "flush 0, switch 0, full pull 0, pass 0" },
        Case { .name = "offline-only to hybrid at a sign-in",
            .from = offline,
            .to = hybrid,
            .tokenOwner = true,
            .otherUserActive = true,
            .result = R::applied,
            .stored = hybrid,
            .scheduler = { kRegister },
            .calls = "flush 0, switch 0, full pull 0, pass 1" },
        Case { .name = "offline-only to hybrid as another local user",
            .from = offline,
            .to = hybrid,
            .otherUserActive = true,
            .result = R::unchanged,
            .stored = offline,
            .calls = "flush 0, switch 1, full pull 0, pass 0" },
        Case { .name = "offline-only to online-only as the owner",
            .from = offline,
            .to = online,
            .result = R::applied,
            .stored = online,
            .scheduler = { kCancel },
            .calls = "flush 1, switch 1, full pull 1, pass 1" },
        Case { .name = "to hybrid on the desktop",
            .from = offline,
            .to = hybrid,
            .tokenOwner = true,
            .desktop = true,
            .result = R::applied,
            .stored = hybrid,
            .calls = "flush 0, switch 0, full pull 0, pass 1" }),
    [](const ::testing::TestParamInfo<Case> &info) {
        std::string name = info.param.name;
        for (char &ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

} // namespace sync_mode_transition_test
} // namespace
} // namespace korvo::sync
