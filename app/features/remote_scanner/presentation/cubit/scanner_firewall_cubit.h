#pragma once

#include "features/remote_scanner/data/services/scanner_firewall.h"

#include <QObject>
#include <qcoro/qcorotask.h>

namespace korvo {

struct ScannerFirewallState {
    ScannerFirewallStatus status = ScannerFirewallStatus::unknown;
    bool busy = false; // a fix runs
    ScannerFirewallNotice notice = ScannerFirewallNotice::none;
    bool operator==(const ScannerFirewallState &) const = default;
};

// The firewall card's state: one check when the card shows, one fix at a time.
class ScannerFirewallCubit : public QObject {
    Q_OBJECT
public:
    explicit ScannerFirewallCubit(ScannerFirewall &firewall, QObject *parent = nullptr);

    const ScannerFirewallState &state() const { return m_state; }
    void close() { m_closed = true; }

    QCoro::Task<void> check();
    // A second press while a fix runs does nothing.
    QCoro::Task<void> allow();

Q_SIGNALS:
    void stateChanged(const korvo::ScannerFirewallState &state);

private:
    void emitState(ScannerFirewallState state);

    ScannerFirewall &m_firewall;
    ScannerFirewallState m_state;
    bool m_closed = false;
};

} // namespace korvo
