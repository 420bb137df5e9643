#include "core/barcode/ble_central.h"
#include "core/utils/callback_answer.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QPointer>
#include <QTimer>
#include <stdexcept>

namespace korvo {

namespace {
namespace qt_ble_central_cpp {

BleDevice deviceOf(const QBluetoothDeviceInfo &info)
{
    // Where the platform hides addresses (macOS) the device UUID is the only id.
    const QString id = info.address().isNull() ? info.deviceUuid().toString(QUuid::WithoutBraces)
                                               : info.address().toString();
    return { id, info.name() };
}

class QtBleLink : public BleLink {
public:
    QtBleLink(std::unique_ptr<QLowEnergyController> controller,
        std::vector<std::unique_ptr<QLowEnergyService>> services)
        : m_controller(std::move(controller))
        , m_services(std::move(services))
    {
    }
    ~QtBleLink() override
    {
        unsubscribe();
        m_services.clear();
        if (m_controller) {
            m_controller->disconnect();
            m_controller->disconnectFromDevice();
        }
    }

    QList<BleCharacteristicInfo> characteristics() const override
    {
        QList<BleCharacteristicInfo> out;
        for (const auto &service : m_services) {
            for (const QLowEnergyCharacteristic &c : service->characteristics()) {
                const bool notifies = c.properties().testFlag(QLowEnergyCharacteristic::Notify)
                    || c.properties().testFlag(QLowEnergyCharacteristic::Indicate);
                out.append({ service->serviceUuid().toString(QUuid::WithoutBraces),
                    c.uuid().toString(QUuid::WithoutBraces), notifies });
            }
        }
        return out;
    }

    QCoro::Task<void> subscribe(
        BleCharacteristicInfo target, std::function<void(QByteArray)> onValue) override
    {
        for (const auto &service : m_services) {
            if (service->serviceUuid() != QBluetoothUuid(QUuid(target.service))) {
                continue;
            }
            const QLowEnergyCharacteristic c
                = service->characteristic(QBluetoothUuid(QUuid(target.characteristic)));
            if (!c.isValid()) {
                continue;
            }
            QLowEnergyDescriptor config = c.clientCharacteristicConfiguration();
            if (config.isValid()) {
                const bool indicateOnly = !c.properties().testFlag(QLowEnergyCharacteristic::Notify);
                service->writeDescriptor(config,
                    indicateOnly ? QLowEnergyCharacteristic::CCCDEnableIndication
                                 : QLowEnergyCharacteristic::CCCDEnableNotification);
            }
            const QBluetoothUuid uuid = c.uuid();
            m_subscription = QObject::connect(service.get(), &QLowEnergyService::characteristicChanged,
                [uuid, onValue = std::move(onValue)](
                    const QLowEnergyCharacteristic &changed, const QByteArray &value) {
                    if (changed.uuid() == uuid) {
                        onValue(value);
                    }
                });
            co_return;
        }
        throw std::runtime_error("characteristic not found");
    }

    void unsubscribe() override { QObject::disconnect(m_subscription); }

    bool isConnected() const override
    {
        return m_controller && m_controller->state() != QLowEnergyController::UnconnectedState;
    }

    void onDisconnected(std::function<void()> callback) override
    {
        QObject::connect(
            m_controller.get(), &QLowEnergyController::disconnected, m_controller.get(),
            [callback = std::move(callback)] { callback(); }, Qt::SingleShotConnection);
    }

    QCoro::Task<void> disconnect() override
    {
        unsubscribe();
        if (m_controller && m_controller->state() != QLowEnergyController::UnconnectedState) {
            auto answer = std::make_shared<CallbackAnswer>();
            QObject::connect(m_controller.get(), &QLowEnergyController::disconnected, m_controller.get(),
                [answer] { answer->give(true); });
            QTimer::singleShot(
                std::chrono::seconds(3), m_controller.get(), [answer] { answer->give(false); });
            m_controller->disconnectFromDevice();
            AwaitCallbackAnswer leaving { answer };
            co_await leaving;
        }
    }

private:
    std::unique_ptr<QLowEnergyController> m_controller;
    std::vector<std::unique_ptr<QLowEnergyService>> m_services;
    QMetaObject::Connection m_subscription;
};

class QtBleCentral : public BleCentral {
public:
    bool adapterOn() override
    {
        QBluetoothLocalDevice local;
        return local.isValid() && local.hostMode() != QBluetoothLocalDevice::HostPoweredOff;
    }
    void requestAdapterOn() override
    {
        QBluetoothLocalDevice local;
        if (local.isValid()) {
            local.powerOn();
        }
    }
    // Desktop systems ask for no Bluetooth permission at run time.
    QCoro::Task<bool> requestPermissions() override { co_return true; }
    void stopScan() override
    {
        if (m_agent) {
            m_agent->stop();
        }
    }
    QCoro::Task<QList<BleDevice>> scan(std::chrono::milliseconds duration) override
    {
        if (!m_agent) {
            m_agent = new QBluetoothDeviceDiscoveryAgent;
        }
        QPointer<QBluetoothDeviceDiscoveryAgent> agent = m_agent;
        agent->setLowEnergyDiscoveryTimeout(int(duration.count()));
        auto answer = std::make_shared<CallbackAnswer>();
        const auto finished = QObject::connect(
            agent, &QBluetoothDeviceDiscoveryAgent::finished, agent, [answer] { answer->give(true); });
        const auto failed = QObject::connect(
            agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, agent, [answer] { answer->give(false); });
        agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
        AwaitCallbackAnswer scanning { answer };
        const bool ok = co_await scanning;
        if (!agent) {
            co_return {};
        }
        QObject::disconnect(finished);
        QObject::disconnect(failed);
        if (!ok) {
            throw std::runtime_error(agent->errorString().toStdString());
        }
        QList<BleDevice> devices;
        for (const QBluetoothDeviceInfo &info : agent->discoveredDevices()) {
            if (info.coreConfigurations().testFlag(QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) {
                devices.append(deviceOf(info));
            }
        }
        co_return devices;
    }
    QList<BleDevice> bondedDevices() override
    {
        QList<BleDevice> devices;
        if (!m_agent) {
            return devices;
        }
        QBluetoothLocalDevice local;
        for (const QBluetoothDeviceInfo &info : m_agent->discoveredDevices()) {
            if (local.isValid() && local.pairingStatus(info.address()) != QBluetoothLocalDevice::Unpaired) {
                devices.append(deviceOf(info));
            }
        }
        return devices;
    }
    QList<BleDevice> systemDevices() override
    {
        QList<BleDevice> devices;
        QBluetoothLocalDevice local;
        if (!local.isValid()) {
            return devices;
        }
        for (const QBluetoothAddress &address : local.connectedDevices()) {
            devices.append({ address.toString(), QString() });
        }
        return devices;
    }
    QCoro::Task<std::unique_ptr<BleLink>> connect(
        BleDevice device, std::chrono::milliseconds timeout) override
    {
        QBluetoothDeviceInfo info(QBluetoothAddress(device.id), device.name, 0);
        info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
        std::unique_ptr<QLowEnergyController> controller(QLowEnergyController::createCentral(info));
        QLowEnergyController *c = controller.get();
        {
            auto answer = std::make_shared<CallbackAnswer>();
            QObject::connect(
                c, &QLowEnergyController::discoveryFinished, c, [answer] { answer->give(true); });
            QObject::connect(c, &QLowEnergyController::errorOccurred, c, [answer] { answer->give(false); });
            QTimer::singleShot(timeout, c, [answer] { answer->give(false); });
            QObject::connect(c, &QLowEnergyController::connected, c, [c] { c->discoverServices(); });
            c->connectToDevice();
            AwaitCallbackAnswer connecting { answer };
            if (!co_await connecting) {
                throw std::runtime_error(
                    c->errorString().isEmpty() ? "connection timed out" : c->errorString().toStdString());
            }
        }
        std::vector<std::unique_ptr<QLowEnergyService>> services;
        for (const QBluetoothUuid &uuid : c->services()) {
            std::unique_ptr<QLowEnergyService> service(c->createServiceObject(uuid));
            if (!service) {
                continue;
            }
            auto answer = std::make_shared<CallbackAnswer>();
            QLowEnergyService *s = service.get();
            QObject::connect(
                s, &QLowEnergyService::stateChanged, s, [answer](QLowEnergyService::ServiceState state) {
                    if (state == QLowEnergyService::RemoteServiceDiscovered) {
                        answer->give(true);
                    }
                });
            QObject::connect(s, &QLowEnergyService::errorOccurred, s, [answer] { answer->give(false); });
            QTimer::singleShot(timeout, s, [answer] { answer->give(false); });
            s->discoverDetails();
            AwaitCallbackAnswer discovering { answer };
            if (co_await discovering) {
                services.push_back(std::move(service));
            }
        }
        co_return std::make_unique<QtBleLink>(std::move(controller), std::move(services));
    }

    ~QtBleCentral() override { delete m_agent; }

private:
    QPointer<QBluetoothDeviceDiscoveryAgent> m_agent;
};

} // namespace qt_ble_central_cpp
} // namespace

std::shared_ptr<BleCentral> makeQtBleCentral()
{
    return std::make_shared<qt_ble_central_cpp::QtBleCentral>();
}

} // namespace korvo
