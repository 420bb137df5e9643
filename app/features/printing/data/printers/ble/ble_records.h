#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>

namespace korvo::printing {

// A reply of the BLE printer channel that does not have the promised shape.
class BleRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A printer found by a scan or paired with the system.
struct BluetoothPrinter {
    QString id; // address or platform identifier
    QString name; // empty when the device has none
    std::optional<int> rssi; // dBm

    bool operator==(const BluetoothPrinter &) const = default;
    // A scan entry: "id" (required text), "name", "rssi".
    static BluetoothPrinter fromMap(const QVariant &entry);
};

struct BleCharacteristic {
    QString service;
    QString characteristic;
    bool write = false; // with response
    bool writeWithoutResponse = false;

    bool operator==(const BleCharacteristic &) const = default;
    static BleCharacteristic fromMap(const QVariant &entry);
};

struct BleConnection {
    QString name;
    QList<BleCharacteristic> characteristics; // in the order the device reports them

    // A missing reply is an empty connection.
    static BleConnection fromReply(const QVariant &reply);
};

struct BleConnectionEvent {
    QString id;
    bool connected = false;

    bool operator==(const BleConnectionEvent &) const = default;
    // None for events of other kinds; throws BleRecordError for a connection event without an id.
    static std::optional<BleConnectionEvent> fromEvent(const QVariantMap &event);
};

struct BleWriteTarget {
    QString service;
    QString characteristic;
    bool withoutResponse = false;

    bool operator==(const BleWriteTarget &) const = default;
};

// Every entry of a scan reply; a missing reply is an empty list.
QList<BluetoothPrinter> bluetoothPrintersFromReply(const QVariant &reply);

} // namespace korvo::printing
