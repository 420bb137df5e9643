#include "core/services/background_task_scheduler.h"

#include <stdexcept>

namespace korvo {

BackgroundTaskScheduler::~BackgroundTaskScheduler() = default;

QCoro::Task<void> BackgroundTaskScheduler::registerPeriodicTask(PeriodicTask)
{
    throw std::runtime_error("no background task scheduler on this platform");
    co_return;
}

QCoro::Task<void> NoBackgroundTaskScheduler::initialize()
{
    throw std::runtime_error("no background task scheduler on this platform");
    co_return;
}

} // namespace korvo
