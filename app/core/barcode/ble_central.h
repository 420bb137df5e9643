#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

// A Bluetooth LE device as a scan or the system lists it.
struct BleDevice {
    QString id; // address, or the platform's identifier where addresses are hidden
    QString name; // advertised name; empty when the device gives none
    bool operator==(const BleDevice &) const = default;
};

// One characteristic of a connected device.
struct BleCharacteristicInfo {
    QString service;
    QString characteristic;
    bool canNotify = false; // notify or indicate
    bool operator==(const BleCharacteristicInfo &) const = default;
};

// One connection to a device, its services already discovered. Failures throw.
class BleLink {
public:
    virtual ~BleLink();
    // Every characteristic of every service, in discovery order.
    virtual QList<BleCharacteristicInfo> characteristics() const = 0;
    // Turns notifications of the characteristic on; each value received goes to `onValue`.
    virtual QCoro::Task<void> subscribe(BleCharacteristicInfo target, std::function<void(QByteArray)> onValue)
        = 0;
    virtual void unsubscribe() = 0;
    virtual bool isConnected() const = 0;
    // Called once when the device drops the connection.
    virtual void onDisconnected(std::function<void()> callback) = 0;
    virtual QCoro::Task<void> disconnect() = 0;
};

// The platform's Bluetooth LE central, behind which the scanner service runs. Failures throw.
class BleCentral {
public:
    virtual ~BleCentral();
    virtual bool adapterOn() = 0;
    virtual void requestAdapterOn() = 0;
    // True when every permission the platform asks for is granted.
    virtual QCoro::Task<bool> requestPermissions() = 0;
    virtual void stopScan() = 0;
    // Scans for `duration` and gives what the scan saw once it has stopped.
    virtual QCoro::Task<QList<BleDevice>> scan(std::chrono::milliseconds duration) = 0;
    virtual QList<BleDevice> bondedDevices() = 0;
    // Devices connected to the system by other programs.
    virtual QList<BleDevice> systemDevices() = 0;
    // Connects and discovers the services, within `timeout`.
    virtual QCoro::Task<std::unique_ptr<BleLink>> connect(BleDevice device, std::chrono::milliseconds timeout)
        = 0;
};

// Qt Bluetooth's central; on a machine without an adapter it reports the adapter off.
std::shared_ptr<BleCentral> makeQtBleCentral();

} // namespace korvo
