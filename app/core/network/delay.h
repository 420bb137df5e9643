#pragma once

#include <chrono>
#include <qcoro/qcorotask.h>

namespace korvo {

// Waits that the network code takes (retry pauses, download deadlines), given from outside so
// that tests can run them without the time passing.
class Delay {
public:
    virtual ~Delay();
    virtual QCoro::Task<void> wait(std::chrono::milliseconds duration) = 0;
};

class TimerDelay : public Delay {
public:
    QCoro::Task<void> wait(std::chrono::milliseconds duration) override;
};

} // namespace korvo
