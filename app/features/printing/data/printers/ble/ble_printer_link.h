#pragma once

#include "features/printing/data/printers/ble/ble_records.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::printing {

class BlePrinterChannel;

// One logical BLE printer connection per owner ("receipt", "barcode"). Connected exactly while
// it holds a write target. The owner issues one operation at a time.
class BlePrinterLink : public QObject {
    Q_OBJECT
public:
    BlePrinterLink(QString owner, BlePrinterChannel &channel, QObject *parent = nullptr);

    const QString &owner() const { return m_owner; }
    bool isConnected() const { return m_target.has_value(); }
    const std::optional<QString> &deviceId() const { return m_deviceId; }
    const std::optional<QString> &deviceName() const { return m_deviceName; }
    const std::optional<BleWriteTarget> &target() const { return m_target; }

    // Platform failures answer false (logged); a malformed reply throws.
    QCoro::Task<bool> connectDevice(QString id);
    QCoro::Task<bool> write(QByteArray bytes);
    QCoro::Task<void> disconnectDevice();
    // Named devices only, strongest signal first (no reading counts as -999).
    QCoro::Task<QList<BluetoothPrinter>> scan();

Q_SIGNALS:
    void connectionChanged(bool connected);

private:
    void setTarget(std::optional<BleWriteTarget> target);
    void onConnectionEvent(const BleConnectionEvent &event);

    QString m_owner;
    QPointer<BlePrinterChannel> m_channel;
    std::optional<QString> m_deviceId;
    std::optional<QString> m_deviceName;
    std::optional<BleWriteTarget> m_target;
    bool m_subscribed = false;
};

} // namespace korvo::printing
