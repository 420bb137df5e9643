#include "features/auth/data/sign_out_gate.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace korvo {

void SignOutGate::end()
{
    if (m_running > 0 && --m_running == 0) {
        Q_EMIT idle();
    }
}

QCoro::Task<void> SignOutGate::waitUntilIdle()
{
    QPointer<SignOutGate> self(this);
    while (self && self->isBusy()) {
        co_await qCoro(self.data(), &SignOutGate::idle);
    }
}

} // namespace korvo
