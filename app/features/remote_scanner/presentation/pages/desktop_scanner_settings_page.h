#pragma once

#include "features/remote_scanner/presentation/cubit/desktop_scanner_cubit.h"
#include "features/remote_scanner/presentation/widgets/scanner_firewall_card.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace korvo {

class KorvoButton;
class KorvoLabel;
class KorvoToggle;
class ScannerFirewallCubit;
class UrlLauncher;

namespace router {
class AppRouter;
}

// The QR code of a pending pairing, black on a white panel; "error_occurred" when the payload
// cannot be drawn.
class PairingQrView : public QWidget {
    Q_OBJECT
public:
    explicit PairingQrView(QWidget *parent = nullptr);
    void setPayload(const QString &encoded);
    bool isDrawable() const { return !m_bars.isEmpty(); }
    QSize sizeHint() const override { return { 240, 240 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_payload;
    double m_modules = 0;
    QList<QRectF> m_bars;
};

namespace remote_scanner_page {
// "m:ss" of whole seconds: 119 gives "1:59", 5 gives "0:05".
QString formatted(int seconds);
} // namespace remote_scanner_page

// Where the phone scanner is switched on, phones are paired and removed, and barcodes are tested.
class DesktopScannerSettingsPage : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        router::AppRouter *router = nullptr;
        UrlLauncher *launcher = nullptr;
        std::function<std::unique_ptr<ScannerFirewallCubit>()> firewall;
    };
    DesktopScannerSettingsPage(
        std::shared_ptr<DesktopScannerCubit> cubit, Inputs inputs, QWidget *parent = nullptr);
    ~DesktopScannerSettingsPage() override;

    DesktopScannerCubit &cubit() const { return *m_cubit; }
    KorvoToggle *enableSwitch() const { return m_switch; }
    KorvoLabel *statusLine() const { return m_status; }
    KorvoButton *showQrButton() const { return m_showQr; }
    QWidget *pairCard() const { return m_pairCard; }
    QWidget *qrCard() const { return m_qrCard; }
    PairingQrView *qrView() const { return m_qr; }
    KorvoLabel *expiryLabel() const { return m_expiry; }
    QWidget *devicesList() const { return m_devicesList; }
    KorvoButton *testButton() const { return m_testButton; }
    QWidget *testResult() const { return m_testResult; }
    QLabel *testCode() const { return m_testCode; }
    ScannerFirewallCard *firewallCard() const { return m_firewall; }

private:
    void onState(const DesktopScannerState &state);
    void render(const DesktopScannerState &state);
    void renderDevices(const DesktopScannerState &state);
    void confirmRemove(const PairedDevice &device);
    void openStore();

    std::shared_ptr<DesktopScannerCubit> m_cubit;
    Inputs m_inputs;
    KorvoToggle *m_switch;
    KorvoLabel *m_busy;
    KorvoLabel *m_status;
    QVBoxLayout *m_firewallSlot;
    QPointer<ScannerFirewallCard> m_firewall;
    QWidget *m_pairCard;
    KorvoButton *m_showQr;
    KorvoLabel *m_pairNote;
    QWidget *m_qrCard;
    PairingQrView *m_qr;
    KorvoLabel *m_expiry;
    KorvoLabel *m_deviceCount;
    QWidget *m_devicesList;
    QVBoxLayout *m_devicesLayout;
    KorvoButton *m_testButton;
    KorvoLabel *m_testHint;
    QWidget *m_testResult;
    QLabel *m_testCode;
    KorvoLabel *m_testDevice;
    std::optional<QString> m_shownError;
    std::optional<QList<PairedDevice>> m_shownDevices;
    QSet<QString> m_shownConnected;
};

// "/mobile-scanner": the page over a fresh state holder, loaded at once; the holder closes with it.
namespace DesktopScannerSettingsPageFactory {
QWidget *create();
}

} // namespace korvo
