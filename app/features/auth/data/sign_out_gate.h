#pragma once

#include <coroutine>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {

// The tail of a sign-out (the data wipe, the removal of the stored session) may run on after
// its step's time is up. A sign-in waits here until that work has ended, so another user's
// session is never written over a wipe in progress. One per process, on the UI thread.
class SignOutGate {
public:
    SignOutGate() = default;
    SignOutGate(const SignOutGate &) = delete;
    SignOutGate &operator=(const SignOutGate &) = delete;

    void begin() { ++m_running; }
    // The waiters go on from the event loop, never from inside the work that ended.
    void end();
    bool isBusy() const { return m_running > 0; }
    // Returns at once when nothing runs. The gate must outlive the wait.
    QCoro::Task<void> waitUntilIdle();

private:
    struct Idle {
        SignOutGate *gate;
        bool await_ready() const noexcept { return !gate->isBusy(); }
        void await_suspend(std::coroutine_handle<> handle) { gate->m_waiters.push_back(handle); }
        void await_resume() const noexcept { }
    };

    int m_running = 0;
    std::vector<std::coroutine_handle<>> m_waiters;
};

} // namespace korvo
