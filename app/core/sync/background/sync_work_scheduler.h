#pragma once

#include "core/sync/sync_mode.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace korvo {
class BackgroundTaskScheduler;
} // namespace korvo

namespace korvo::sync {

// Keeps the system's periodic outbox drain registered exactly while the company works in
// hybrid mode. Where the platform has no scheduler (the desktop) it logs and goes on: the
// program's own timers drain while it runs.
class SyncWorkScheduler {
public:
    static const QString kUniqueName; // "korvo_outbox_drain"
    static const QString kTaskName; // "korvo_outbox_drain_task"

    explicit SyncWorkScheduler(BackgroundTaskScheduler &scheduler);

    // Never fails: "SyncWorkScheduler error (non-fatal): " and the error are logged.
    QCoro::Task<void> applyForMode(SyncMode mode);

private:
    BackgroundTaskScheduler &m_scheduler;
};

} // namespace korvo::sync
