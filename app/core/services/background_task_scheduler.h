#pragma once

#include <QString>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace korvo {

// The operating system's scheduler of work that runs while the program is closed (the
// registry's `BackgroundTaskScheduler`). Desktop systems have none.
class BackgroundTaskScheduler {
public:
    virtual ~BackgroundTaskScheduler();
    // Prepares the scheduler for the program's background entry point; fails where there is
    // no scheduler.
    virtual QCoro::Task<void> initialize() = 0;
    // Drops the task registered under `uniqueName`, if any.
    virtual void cancelByUniqueName(const QString &uniqueName) = 0;

    // A task the system runs now and then while the program is closed.
    struct PeriodicTask {
        QString uniqueName;
        QString taskName;
        std::chrono::minutes period { 15 };
        std::chrono::minutes initialDelay { 0 };
        bool needsNetwork = true;
    };
    // Registers it, keeping or replacing one of the same unique name; fails where there is no
    // scheduler (the default).
    virtual QCoro::Task<void> registerPeriodicTask(PeriodicTask task);
};

// The automatic backup task of older versions, now run by the backup services themselves.
inline const QString kLegacyAutoBackupTask = QStringLiteral("korvo_auto_backup");

class NoBackgroundTaskScheduler : public BackgroundTaskScheduler {
public:
    // Always fails: nothing runs while the program is closed.
    QCoro::Task<void> initialize() override;
    void cancelByUniqueName(const QString &) override { }
};

} // namespace korvo
