#pragma once

#include <QString>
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
