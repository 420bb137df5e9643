#pragma once

#include "core/network/delay.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <coroutine>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::test {

// Time that moves only when a test moves it: each wait ends (from the event loop) once
// `advance` has carried the clock to its end. Every wait asked for is noted.
class VirtualClock : public Delay {
public:
    QCoro::Task<void> wait(std::chrono::milliseconds duration) override
    {
        requested.push_back(duration);
        co_await Due { this, now + duration };
    }
    void advance(std::chrono::milliseconds by)
    {
        now += by;
        std::vector<Waiter> still;
        for (const Waiter &w : m_waiters) {
            if (w.due <= now) {
                const std::coroutine_handle<> handle = w.handle;
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
            } else {
                still.push_back(w);
            }
        }
        m_waiters = std::move(still);
    }

    std::chrono::milliseconds now { 0 };
    std::vector<std::chrono::milliseconds> requested;

private:
    struct Waiter {
        std::chrono::milliseconds due;
        std::coroutine_handle<> handle;
    };
    struct Due {
        VirtualClock *clock;
        std::chrono::milliseconds due;
        bool await_ready() const noexcept { return clock->now >= due; }
        void await_suspend(std::coroutine_handle<> handle) { clock->m_waiters.push_back({ due, handle }); }
        void await_resume() const noexcept { }
    };
    std::vector<Waiter> m_waiters;
};

} // namespace korvo::test
