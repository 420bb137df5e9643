#pragma once

#include "core/barcode/ble_barcode_assembler.h"
#include "core/barcode/ble_central.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace korvo {

class Delay;
class PreferenceStore;

// A cordless Bluetooth LE barcode scanner: finds scanners, connects to one, reads its codes
// from the characteristic the picker chooses and publishes each reading. The scanner last
// connected is remembered and reconnected by `initialize`. One per process; UI thread only.
class BarcodeScannerService : public QObject {
    Q_OBJECT
public:
    static inline const QString kAddressKey = QStringLiteral("connected_scanner_address");
    static inline const QString kNameKey = QStringLiteral("connected_scanner_name");
    static constexpr std::chrono::milliseconds scanTime { 10000 };
    static constexpr std::chrono::milliseconds connectLimit { 10000 };
    static constexpr std::chrono::milliseconds powerOnWait { 2000 };

    // The index of the characteristic the readings come on, or none.
    using Picker = std::function<std::optional<int>(const QList<BleCharacteristicInfo> &)>;

    struct Inputs {
        std::shared_ptr<BleCentral> central;
        PreferenceStore *store = nullptr;
        Picker picker;
        std::shared_ptr<Delay> delay;
        // The assemblers' idle timers; Qt timers when absent.
        std::function<std::unique_ptr<ScanTimer>()> timers;
    };

    explicit BarcodeScannerService(Inputs inputs, QObject *parent = nullptr);
    ~BarcodeScannerService() override;

    QCoro::Task<void> initialize();
    bool isBluetoothEnabled();
    QCoro::Task<bool> requestBluetoothEnable();
    // Named devices from a scan, the bonded ones and those the system holds; fails with a
    // message when Bluetooth is off or the scan fails.
    QCoro::Task<QList<BleDevice>> scanForScanners();
    QCoro::Task<bool> connectToScanner(BleDevice device);
    QCoro::Task<void> disconnect();
    void clearSavedScanner();
    bool checkScannerConnection();

    std::optional<QString> savedAddress() const { return m_savedAddress; }
    std::optional<QString> savedName() const { return m_savedName; }
    bool isConnected() const { return m_connected; }
    std::optional<BleDevice> connectedDevice() const { return m_device; }

Q_SIGNALS:
    // One trimmed, non-empty reading.
    void barcodeScanned(const QString &barcode);

private:
    QCoro::Task<void> reconnectToSavedScanner();
    void saveScannerInfo(const BleDevice &device);
    void handleConnectionLost();

    Inputs m_in;
    std::optional<QString> m_savedAddress;
    std::optional<QString> m_savedName;
    bool m_connected = false;
    std::optional<BleDevice> m_device;
    std::unique_ptr<BleLink> m_link;
    std::unique_ptr<BleBarcodeAssembler> m_assembler;
};

} // namespace korvo
