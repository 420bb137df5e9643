#include "core/barcode/barcode_scanner_service.h"

#include "core/network/delay.h"
#include "core/settings/preference_store.h"

#include <QDebug>
#include <QPointer>
#include <stdexcept>

namespace korvo {

namespace {
namespace barcode_scanner_service_cpp {

void logFailure(const char *what, const std::exception &error)
{
    qDebug().noquote() << QString::fromLatin1(what) + QString::fromUtf8(error.what());
}

} // namespace barcode_scanner_service_cpp
} // namespace

BleLink::~BleLink() = default;
BleCentral::~BleCentral() = default;

BarcodeScannerService::BarcodeScannerService(Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
    if (!m_in.delay) {
        m_in.delay = std::make_shared<TimerDelay>();
    }
    if (!m_in.timers) {
        m_in.timers = [] { return makeQtScanTimer(); };
    }
}

BarcodeScannerService::~BarcodeScannerService() = default;

QCoro::Task<void> BarcodeScannerService::initialize()
{
    using barcode_scanner_service_cpp::logFailure;
    QPointer<BarcodeScannerService> self(this);
    try {
        m_savedAddress = m_in.store->getString(kAddressKey);
        m_savedName = m_in.store->getString(kNameKey);
    } catch (const std::exception &error) {
        logFailure("Error loading saved scanner: ", error);
    }
    try {
        // The answer changes nothing here: a refused permission shows when connecting.
        auto asking = m_in.central->requestPermissions();
        co_await std::move(asking);
    } catch (const std::exception &error) {
        logFailure("Error requesting Bluetooth permissions: ", error);
    }
    if (self && m_savedAddress) {
        auto reconnecting = reconnectToSavedScanner();
        co_await std::move(reconnecting);
    }
}

bool BarcodeScannerService::isBluetoothEnabled()
{
    try {
        return m_in.central->adapterOn();
    } catch (const std::exception &error) {
        barcode_scanner_service_cpp::logFailure("Error checking Bluetooth status: ", error);
        return false;
    }
}

QCoro::Task<bool> BarcodeScannerService::requestBluetoothEnable()
{
    QPointer<BarcodeScannerService> self(this);
    try {
        m_in.central->requestAdapterOn();
        std::shared_ptr<Delay> delay = m_in.delay;
        auto waiting = delay->wait(powerOnWait);
        co_await std::move(waiting);
    } catch (const std::exception &error) {
        barcode_scanner_service_cpp::logFailure("Error turning on Bluetooth: ", error);
    }
    co_return self &&isBluetoothEnabled();
}

QCoro::Task<QList<BleDevice>> BarcodeScannerService::scanForScanners()
{
    if (!isBluetoothEnabled()) {
        throw std::runtime_error("Error scanning for barcode scanners: Bluetooth is not enabled");
    }
    std::shared_ptr<BleCentral> central = m_in.central;
    QList<BleDevice> found;
    try {
        auto asking = central->requestPermissions();
        co_await std::move(asking);
        try {
            central->stopScan();
        } catch (const std::exception &error) {
            throw std::runtime_error(std::string("Error stopping previous scan ") + error.what());
        }
        auto scanning = central->scan(scanTime);
        found = co_await std::move(scanning);
        found += central->bondedDevices();
        found += central->systemDevices();
    } catch (const std::exception &error) {
        throw std::runtime_error(std::string("Error scanning for barcode scanners: ") + error.what());
    }
    // One entry per device, where it was first seen, with what was heard of it last.
    QList<BleDevice> devices;
    for (const BleDevice &device : found) {
        const auto seen = std::find_if(
            devices.begin(), devices.end(), [&device](const BleDevice &d) { return d.id == device.id; });
        if (seen == devices.end()) {
            devices.append(device);
        } else {
            *seen = device;
        }
    }
    devices.removeIf([](const BleDevice &d) { return d.name.isEmpty(); });
    co_return devices;
}

QCoro::Task<bool> BarcodeScannerService::connectToScanner(BleDevice device)
{
    QPointer<BarcodeScannerService> self(this);
    auto leaving = disconnect();
    co_await std::move(leaving);
    if (!self) {
        co_return false;
    }
    std::shared_ptr<BleCentral> central = m_in.central;
    try {
        auto connecting = central->connect(device, connectLimit);
        std::unique_ptr<BleLink> link = co_await std::move(connecting);
        if (!self) {
            co_return false;
        }
        const QList<BleCharacteristicInfo> characteristics = link->characteristics();
        const std::optional<int> picked = m_in.picker ? m_in.picker(characteristics) : std::nullopt;
        m_link = std::move(link);
        // Without a characteristic the picker accepts, the scanner stays connected but silent.
        if (picked && *picked >= 0 && *picked < characteristics.size()) {
            m_assembler = std::make_unique<BleBarcodeAssembler>(
                [this](const QString &reading) { Q_EMIT barcodeScanned(reading); }, m_in.timers());
            BleBarcodeAssembler *assembler = m_assembler.get();
            auto subscribing = m_link->subscribe(
                characteristics[*picked], [assembler](QByteArray value) { assembler->add(value); });
            co_await std::move(subscribing);
            if (!self) {
                co_return false;
            }
        }
        m_device = device;
        m_connected = true;
        saveScannerInfo(device);
        m_link->onDisconnected([self] {
            if (self) {
                self->handleConnectionLost();
            }
        });
        co_return true;
    } catch (const std::exception &error) {
        barcode_scanner_service_cpp::logFailure("Error connecting to scanner: ", error);
        if (self) {
            m_assembler.reset();
            m_link.reset();
            m_device.reset();
            m_connected = false;
        }
        co_return false;
    }
}

QCoro::Task<void> BarcodeScannerService::disconnect()
{
    QPointer<BarcodeScannerService> self(this);
    try {
        if (m_link) {
            m_link->unsubscribe();
        }
        if (m_assembler) {
            m_assembler->dispose();
            m_assembler.reset();
        }
        if (std::unique_ptr<BleLink> link = std::move(m_link)) {
            auto leaving = link->disconnect();
            co_await std::move(leaving);
        }
    } catch (const std::exception &error) {
        barcode_scanner_service_cpp::logFailure("Error disconnecting scanner: ", error);
    }
    if (self) {
        m_device.reset();
        m_connected = false;
    }
}

void BarcodeScannerService::clearSavedScanner()
{
    try {
        (void)m_in.store->remove(kAddressKey);
        (void)m_in.store->remove(kNameKey);
    } catch (const std::exception &error) {
        barcode_scanner_service_cpp::logFailure("Error clearing saved scanner: ", error);
    }
    m_savedAddress.reset();
    m_savedName.reset();
}

bool BarcodeScannerService::checkScannerConnection()
{
    if (!m_device || !m_link) {
        m_connected = false;
        return false;
    }
    try {
        return m_link->isConnected();
    } catch (const std::exception &error) {
        barcode_scanner_service_cpp::logFailure("Error checking scanner connection: ", error);
        m_connected = false;
        return false;
    }
}

QCoro::Task<void> BarcodeScannerService::reconnectToSavedScanner()
{
    QPointer<BarcodeScannerService> self(this);
    try {
        std::optional<BleDevice> saved;
        for (const BleDevice &device : m_in.central->bondedDevices()) {
            if (device.id == m_savedAddress) {
                saved = device;
                break;
            }
        }
        if (!saved) {
            throw std::runtime_error("Saved scanner not found");
        }
        // A scanner out of range merely fails to connect and stays remembered.
        auto connecting = connectToScanner(*saved);
        co_await std::move(connecting);
    } catch (const std::exception &error) {
        barcode_scanner_service_cpp::logFailure("Error reconnecting to saved scanner: ", error);
        if (self) {
            clearSavedScanner();
        }
    }
}

void BarcodeScannerService::saveScannerInfo(const BleDevice &device)
{
    m_savedAddress = device.id;
    m_savedName = device.name;
    try {
        (void)m_in.store->setString(kAddressKey, device.id);
        (void)m_in.store->setString(kNameKey, device.name);
    } catch (const std::exception &error) {
        barcode_scanner_service_cpp::logFailure("Error saving scanner info: ", error);
    }
}

void BarcodeScannerService::handleConnectionLost()
{
    // The link and its assembler stay until the next disconnect or connect.
    m_connected = false;
    m_device.reset();
}

} // namespace korvo
