#pragma once

#include "features/printing/data/printers/ble/ble_records.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::printing {

// How a classic-Bluetooth receipt printer is reached: connect by its name, raw sends, and the
// link's status ("connected", "disconnected", "none" when nothing is known). Failures may
// throw; the printer service catches them.
class BluetoothPrinterTransport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False when the printer refused.
    virtual QCoro::Task<bool> connectPrinter(QString name) = 0;
    // True when the chunk was accepted.
    virtual QCoro::Task<bool> send(QByteArray chunk) = 0;
    virtual QCoro::Task<void> disconnectPrinter() = 0;
    // Devices paired with the system, names as the system gives them.
    virtual QCoro::Task<QList<BluetoothPrinter>> pairedDevices() = 0;
    // None when the adapter's state is unknown.
    virtual QCoro::Task<std::optional<bool>> adapterOn() = 0;
    // Asks the system to power the adapter on; the answer comes later through adapterOn().
    virtual QCoro::Task<void> requestPowerOn() = 0;

Q_SIGNALS:
    void statusChanged(const QString &status);
};

// 512-byte chunks with 12 ms between them: small printers drop bytes sent faster.
namespace paced_bluetooth_writer {
inline constexpr int chunkSize = 512;
inline constexpr std::chrono::milliseconds pause { 12 };
} // namespace paced_bluetooth_writer

} // namespace korvo::printing
