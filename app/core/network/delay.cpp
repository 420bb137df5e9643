#include "core/network/delay.h"

#include <QObject>
#include <QTimer>
#include <qcoro/qcorotimer.h>

namespace korvo {

Delay::~Delay() = default;

QCoro::Task<void> TimerDelay::wait(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

QCoro::Task<void> TimerDelay::waitWhile(std::chrono::milliseconds duration, const QObject &alive)
{
    QTimer timer;
    timer.setSingleShot(true);
    // Restarted at zero rather than resumed from inside the destructor of `alive`.
    const QMetaObject::Connection ending
        = QObject::connect(&alive, &QObject::destroyed, &timer, [&timer] { timer.start(0); });
    timer.start(duration);
    co_await timer;
    QObject::disconnect(ending);
}

} // namespace korvo
