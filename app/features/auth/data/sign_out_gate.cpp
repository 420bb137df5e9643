#include "features/auth/data/sign_out_gate.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace korvo {

void SignOutGate::end()
{
    if (m_running == 0 || --m_running > 0) {
        return;
    }
    std::vector<std::coroutine_handle<>> waiters = std::move(m_waiters);
    m_waiters.clear();
    for (const std::coroutine_handle<> handle : waiters) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
}

QCoro::Task<void> SignOutGate::waitUntilIdle()
{
    // Resumed only once idle; `this` is not read again after that.
    co_await Idle { this };
}

} // namespace korvo
