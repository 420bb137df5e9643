#pragma once

#include <chrono>
#include <functional>
#include <memory>

class QObject;

namespace korvo::connectivity {

// Starts one-shot timers, given from outside so that tests fire them without the time passing.
class OneShotTimers {
public:
    virtual ~OneShotTimers();
    // Runs `onTimeout` once after `delay` on the calling thread's event loop, unless the returned
    // handle was destroyed first.
    virtual std::unique_ptr<QObject> start(std::chrono::milliseconds delay, std::function<void()> onTimeout)
        = 0;
};

class QtOneShotTimers : public OneShotTimers {
public:
    std::unique_ptr<QObject> start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override;
};

} // namespace korvo::connectivity
