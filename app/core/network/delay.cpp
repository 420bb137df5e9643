#include "core/network/delay.h"

#include <qcoro/qcorotimer.h>

namespace korvo {

Delay::~Delay() = default;

QCoro::Task<void> TimerDelay::wait(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

} // namespace korvo
