#include "core/connectivity/one_shot_timers.h"

#include <QObject>
#include <QTimer>

namespace korvo::connectivity {

OneShotTimers::~OneShotTimers() = default;

std::unique_ptr<QObject> QtOneShotTimers::start(
    std::chrono::milliseconds delay, std::function<void()> onTimeout)
{
    // The handle is only the timer's context: the callback may drop it while it runs.
    auto handle = std::make_unique<QObject>();
    QTimer::singleShot(delay, handle.get(), std::move(onTimeout));
    return handle;
}

} // namespace korvo::connectivity
