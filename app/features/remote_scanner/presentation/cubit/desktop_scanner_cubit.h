#pragma once

#include "features/remote_scanner/data/models/paired_device.h"
#include "features/remote_scanner/data/models/pairing_payload.h"
#include "features/remote_scanner/data/models/scanned_barcode.h"
#include "features/remote_scanner/data/models/scanner_host_event.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class Delay;
class RemoteScannerHostService;
class ScannerBarcodeBus;

struct DesktopScannerState {
    bool enabled = false; // the stored switch
    bool running = false;
    QList<PairedDevice> devices;
    QSet<QString> connectedDeviceIds;
    std::optional<PairingPayload> pairing;
    int pairingSecondsLeft = 0;
    std::optional<ScannedBarcode> testBarcode;
    std::optional<QString> errorKey;
    bool busy = false; // switching or making a pairing

    bool hasConnectedDevice() const { return !connectedDeviceIds.isEmpty(); }
    // Pairings compare by session, test barcodes by code and time.
    bool operator==(const DesktopScannerState &other) const;
};

// The scanner settings page's state: the switch, the QR code and its countdown, the paired
// phones and the test mode, which takes every phone barcode while it is on.
class DesktopScannerCubit : public QObject {
    Q_OBJECT
public:
    DesktopScannerCubit(RemoteScannerHostService &host, ScannerBarcodeBus &bus, std::shared_ptr<Delay> delay,
        std::function<QDateTime()> now = {}, QObject *parent = nullptr);
    ~DesktopScannerCubit() override;

    const DesktopScannerState &state() const { return m_state; }
    bool isTesting() const { return m_testing; }

    void load();
    QCoro::Task<void> setEnabled(bool enabled);
    QCoro::Task<void> startPairing();
    void cancelPairing();
    QCoro::Task<void> removeDevice(QString deviceId);
    void startTest();
    void stopTest();
    // A pairing still pending on the host stays valid until it expires or is used.
    void close();

Q_SIGNALS:
    void stateChanged(const korvo::DesktopScannerState &state);

private:
    void onHostEvent(const ScannerHostEvent &event);
    void startCountdown();
    void stopCountdown();
    QCoro::Task<void> countdown(int generation);
    DesktopScannerState current() const;
    void emitState(DesktopScannerState state);
    QDateTime now() const;

    RemoteScannerHostService &m_host;
    ScannerBarcodeBus &m_bus;
    std::shared_ptr<Delay> m_delay;
    std::function<QDateTime()> m_now;
    DesktopScannerState m_state;
    QMetaObject::Connection m_subscription;
    std::function<void()> m_removeSink;
    int m_countdownGeneration = 0;
    bool m_testing = false;
    bool m_closed = false;
};

} // namespace korvo
