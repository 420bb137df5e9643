#include "core/sync/background/sync_work_scheduler.h"

#include "core/errors/korvo_exception.h"
#include "core/services/background_task_scheduler.h"

#include <QDebug>

namespace korvo::sync {

const QString SyncWorkScheduler::kUniqueName = QStringLiteral("korvo_outbox_drain");
const QString SyncWorkScheduler::kTaskName = QStringLiteral("korvo_outbox_drain_task");

SyncWorkScheduler::SyncWorkScheduler(BackgroundTaskScheduler &scheduler)
    : m_scheduler(scheduler)
{
}

QCoro::Task<void> SyncWorkScheduler::applyForMode(SyncMode mode)
{
    try {
        if (!strategyFor(mode)->autoSync()) {
            m_scheduler.cancelByUniqueName(kUniqueName);
            co_return;
        }
        BackgroundTaskScheduler::PeriodicTask task;
        task.uniqueName = kUniqueName;
        task.taskName = kTaskName;
        task.period = std::chrono::minutes(15);
        task.initialDelay = std::chrono::minutes(5);
        task.needsNetwork = true;
        auto registering = m_scheduler.registerPeriodicTask(std::move(task));
        co_await std::move(registering);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("SyncWorkScheduler error (non-fatal): ")
                + describeFailure(std::current_exception());
    }
}

} // namespace korvo::sync
