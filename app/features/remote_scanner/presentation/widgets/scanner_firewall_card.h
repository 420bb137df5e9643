#pragma once

#include "features/remote_scanner/presentation/cubit/scanner_firewall_cubit.h"

#include <QWidget>
#include <memory>

class QVBoxLayout;

namespace korvo {

class KorvoButton;

// Shown only while the firewall blocks the phones: says so and offers the one elevated fix.
class ScannerFirewallCard : public QWidget {
    Q_OBJECT
public:
    // Checks at once.
    explicit ScannerFirewallCard(std::unique_ptr<ScannerFirewallCubit> cubit, QWidget *parent = nullptr);
    ~ScannerFirewallCard() override;

    ScannerFirewallCubit &cubit() const { return *m_cubit; }
    KorvoButton *allowButton() const { return m_allow; }

private:
    void render(const ScannerFirewallState &state);

    std::unique_ptr<ScannerFirewallCubit> m_cubit;
    QWidget *m_blocked;
    KorvoButton *m_allow;
    ScannerFirewallNotice m_lastNotice = ScannerFirewallNotice::none;
};

} // namespace korvo
