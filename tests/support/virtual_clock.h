#pragma once

#include "core/network/delay.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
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
    // Ends at its time or, from the event loop, once `alive` is destroyed.
    QCoro::Task<void> waitWhile(std::chrono::milliseconds duration, const QObject &alive) override
    {
        requested.push_back(duration);
        const std::chrono::milliseconds due = now + duration;
        const int serial = ++m_serial;
        const QMetaObject::Connection ending = QObject::connect(&alive, &QObject::destroyed, [this, serial] {
            for (auto it = m_waiters.begin(); it != m_waiters.end(); ++it) {
                if (it->serial == serial) {
                    const std::coroutine_handle<> handle = it->handle;
                    m_waiters.erase(it);
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
                    return;
                }
            }
        });
        co_await Due { this, due, serial };
        QObject::disconnect(ending);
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
        int serial = 0; // non-zero for a wait that also ends with its watched object
    };
    struct Due {
        VirtualClock *clock;
        std::chrono::milliseconds due;
        int serial = 0;
        bool await_ready() const noexcept { return clock->now >= due; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            clock->m_waiters.push_back({ due, handle, serial });
        }
        void await_resume() const noexcept { }
    };
    std::vector<Waiter> m_waiters;
    int m_serial = 0;
};

} // namespace korvo::test
