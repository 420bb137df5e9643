#include "features/remote_scanner/presentation/cubit/scanner_firewall_cubit.h"

#include <QPointer>

namespace korvo {

ScannerFirewallCubit::ScannerFirewallCubit(ScannerFirewall &firewall, QObject *parent)
    : QObject(parent)
    , m_firewall(firewall)
{
}

QCoro::Task<void> ScannerFirewallCubit::check()
{
    QPointer<ScannerFirewallCubit> self(this);
    auto task = m_firewall.check();
    const ScannerFirewallStatus status = co_await std::move(task);
    if (!self || m_closed) {
        co_return;
    }
    emitState({ status, false, ScannerFirewallNotice::none });
}

QCoro::Task<void> ScannerFirewallCubit::allow()
{
    if (m_state.busy || m_closed) {
        co_return;
    }
    QPointer<ScannerFirewallCubit> self(this);
    emitState({ m_state.status, true, ScannerFirewallNotice::none });
    auto fix = m_firewall.allow();
    const ScannerFirewallFixResult result = co_await std::move(fix);
    if (!self || m_closed) {
        co_return;
    }
    ScannerFirewallStatus status = m_state.status;
    if (result == ScannerFirewallFixResult::applied) {
        auto again = m_firewall.check();
        status = co_await std::move(again);
        if (!self || m_closed) {
            co_return;
        }
    }
    ScannerFirewallNotice notice = ScannerFirewallNotice::failed;
    if (result == ScannerFirewallFixResult::cancelled) {
        notice = ScannerFirewallNotice::cancelled;
    } else if (result == ScannerFirewallFixResult::applied && status != ScannerFirewallStatus::blocked) {
        notice = ScannerFirewallNotice::fixed;
    }
    emitState({ status, false, notice });
}

void ScannerFirewallCubit::emitState(ScannerFirewallState state)
{
    if (m_closed) {
        return;
    }
    m_state = state;
    Q_EMIT stateChanged(m_state);
}

} // namespace korvo
