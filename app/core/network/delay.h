#pragma once

#include <chrono>
#include <qcoro/qcorotask.h>

class QObject;

namespace korvo {

// Waits that the network code takes (retry pauses, download deadlines), given from outside so
// that tests can run them without the time passing.
class Delay {
public:
    virtual ~Delay();
    virtual QCoro::Task<void> wait(std::chrono::milliseconds duration) = 0;
    // The same wait, ended early (on the next turn of the event loop) once `alive` is destroyed.
    // A deadline guarding some work ends with the work, instead of holding its coroutine and
    // everything that coroutine keeps until the time has passed.
    virtual QCoro::Task<void> waitWhile(std::chrono::milliseconds duration, const QObject &alive) = 0;
};

class TimerDelay : public Delay {
public:
    QCoro::Task<void> wait(std::chrono::milliseconds duration) override;
    QCoro::Task<void> waitWhile(std::chrono::milliseconds duration, const QObject &alive) override;
};

} // namespace korvo
