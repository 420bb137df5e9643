#include "features/printing/data/printers/ble/ble_records.h"

#include <QVariantList>
#include <QVariantMap>

namespace korvo::printing {

namespace {

QVariantMap bleRecordMap(const QVariant &entry, const char *what)
{
    if (entry.typeId() != QMetaType::QVariantMap) {
        throw BleRecordError(std::string(what) + " is not a map");
    }
    return entry.toMap();
}

QString bleRequiredText(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::QString) {
        throw BleRecordError("missing text \"" + key.toStdString() + "\"");
    }
    return value.toString();
}

QString bleOptionalText(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// Only an actual true counts.
bool bleFlag(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace

BluetoothPrinter BluetoothPrinter::fromMap(const QVariant &entry)
{
    const QVariantMap map = bleRecordMap(entry, "a scanned device");
    BluetoothPrinter printer;
    printer.id = bleRequiredText(map, QStringLiteral("id"));
    printer.name = bleOptionalText(map, QStringLiteral("name"));
    const QVariant rssi = map.value(QStringLiteral("rssi"));
    if (rssi.typeId() == QMetaType::Int || rssi.typeId() == QMetaType::LongLong) {
        printer.rssi = int(rssi.toLongLong());
    }
    return printer;
}

BleCharacteristic BleCharacteristic::fromMap(const QVariant &entry)
{
    const QVariantMap map = bleRecordMap(entry, "a characteristic");
    BleCharacteristic out;
    out.service = bleRequiredText(map, QStringLiteral("service"));
    out.characteristic = bleRequiredText(map, QStringLiteral("characteristic"));
    out.write = bleFlag(map, QStringLiteral("write"));
    out.writeWithoutResponse = bleFlag(map, QStringLiteral("writeWithoutResponse"));
    return out;
}

BleConnection BleConnection::fromReply(const QVariant &reply)
{
    BleConnection connection;
    if (!reply.isValid() || reply.isNull()) {
        return connection;
    }
    const QVariantMap map = bleRecordMap(reply, "a connect reply");
    connection.name = bleOptionalText(map, QStringLiteral("name"));
    const QVariant list = map.value(QStringLiteral("characteristics"));
    if (list.isValid() && !list.isNull()) {
        if (list.typeId() != QMetaType::QVariantList) {
            throw BleRecordError("characteristics is not a list");
        }
        for (const QVariant &entry : list.toList()) {
            connection.characteristics.append(BleCharacteristic::fromMap(entry));
        }
    }
    return connection;
}

std::optional<BleConnectionEvent> BleConnectionEvent::fromEvent(const QVariantMap &event)
{
    if (event.value(QStringLiteral("event")) != QVariant(QStringLiteral("connection"))) {
        return std::nullopt;
    }
    BleConnectionEvent out;
    out.id = bleRequiredText(event, QStringLiteral("id"));
    out.connected = bleFlag(event, QStringLiteral("connected"));
    return out;
}

QList<BluetoothPrinter> bluetoothPrintersFromReply(const QVariant &reply)
{
    QList<BluetoothPrinter> printers;
    if (!reply.isValid() || reply.isNull()) {
        return printers;
    }
    if (reply.typeId() != QMetaType::QVariantList) {
        throw BleRecordError("a scan reply is not a list");
    }
    for (const QVariant &entry : reply.toList()) {
        printers.append(BluetoothPrinter::fromMap(entry));
    }
    return printers;
}

} // namespace korvo::printing
