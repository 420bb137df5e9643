#pragma once

#include "features/remote_scanner/data/models/paired_device.h"
#include "features/remote_scanner/data/models/pairing_payload.h"
#include "features/remote_scanner/data/models/scanner_host_event.h"
#include "features/remote_scanner/data/transport/scanner_transport.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class PairedDeviceRepository;
class ScannerBarcodeBus;
class ScannerConfigRepository;
class ScannerDeviceIdentityService;
class UdpDiscoveryResponder;
class WsScannerHostTransport;

// The desktop end of the phone scanners: runs the WebSocket host and discovery while switched
// on (or while a pairing needs it), pairs phones by QR code, signs known phones in by token and
// hands their barcodes to the bus.
class RemoteScannerHostService : public QObject, public ScannerAuthorizer {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kPairingLifetime { 120 };

    struct Inputs {
        std::function<QDateTime()> now; // the current time when none
        std::function<QStringList()> localAddresses; // LanAddressResolver when none
    };

    RemoteScannerHostService(ScannerBarcodeBus &bus, ScannerConfigRepository &config,
        PairedDeviceRepository &devices, ScannerDeviceIdentityService &identity,
        std::shared_ptr<ScannerTransport> transport, Inputs inputs = {});
    ~RemoteScannerHostService() override;

    bool isEnabled() const;
    // Stores the switch, then starts or stops; a failed start reaches the caller with the
    // switch stored as on.
    QCoro::Task<void> setEnabled(bool enabled);
    bool isRunning() const;
    QCoro::Task<void> start();
    QCoro::Task<void> stop();
    std::optional<int> port() const;

    QString desktopId() override;
    // The stored name, "Korvo Desktop" while it is empty.
    QString desktopName() const override;
    QList<PairedDevice> pairedDevices() const;
    QSet<QString> connectedDeviceIds() const;

    // Starts the host when needed (the stored switch stays as it is); replaces any pending
    // pairing, whose QR code then stops working.
    QCoro::Task<PairingPayload> createPairingSession();
    void cancelPairingSession();
    bool hasPendingPairing() const { return m_pairing.has_value(); }

    QCoro::Task<ScannerAuthResult> authorizePairing(ScannerPairingRequest request) override;
    QCoro::Task<ScannerAuthResult> authorizeSession(ScannerAuthRequest request) override;
    // The phone's connections close with 4403 and its token stops working.
    QCoro::Task<void> removeDevice(QString deviceId);

Q_SIGNALS:
    // Every event of the host while it runs; later listeners see later events only.
    void hostEvent(const korvo::ScannerHostEvent &event);

private:
    struct PairingSession {
        QString id;
        QString tokenHash;
        QDateTime expiresAt;
    };
    void onEvent(const ScannerHostEvent &event);
    QDateTime now() const;

    ScannerBarcodeBus &m_bus;
    ScannerConfigRepository &m_config;
    PairedDeviceRepository &m_devices;
    ScannerDeviceIdentityService &m_identity;
    std::shared_ptr<ScannerTransport> m_transport;
    Inputs m_inputs;
    std::unique_ptr<WsScannerHostTransport> m_host;
    std::unique_ptr<UdpDiscoveryResponder> m_discovery;
    QMetaObject::Connection m_subscription;
    std::optional<PairingSession> m_pairing;
    int m_lastBoundPort = 0;
};

} // namespace korvo
