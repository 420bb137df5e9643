#pragma once

#include "features/printing/data/printers/ble/ble_records.h"

#include <QByteArray>
#include <QObject>
#include <QVariant>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace korvo::printing {

// A failure the platform's BLE side reports: a code ("disconnected", "not_connected", ...) and
// a message.
class BlePlatformError : public std::runtime_error {
public:
    BlePlatformError(QString code, QString message);
    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }

private:
    QString m_code;
    QString m_message;
};

// The platform half of BLE printing: method calls with an argument map, and a stream of event
// maps. One per process, shared by every link.
class BleMethodChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The reply (invalid for none); failures throw BlePlatformError.
    virtual QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments) = 0;

Q_SIGNALS:
    void event(const QVariantMap &event);
};

// The desktop has no BLE printer half: every call fails as a platform error, so links answer
// false and their owners report the printer as not connected.
class UnavailableBleMethodChannel : public BleMethodChannel {
    Q_OBJECT
public:
    using BleMethodChannel::BleMethodChannel;
    QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments) override;
};

// The application's end of the BLE printer channel: the messages and their decoded replies.
class BlePrinterChannel : public QObject {
    Q_OBJECT
public:
    static constexpr int scanDurationMs = 6000;
    static constexpr int connectTimeoutMs = 10000;
    static constexpr int writeMaxChunk = 512;
    static constexpr int writeChunkDelayMs = 5;

    explicit BlePrinterChannel(BleMethodChannel &platform, QObject *parent = nullptr);

    QCoro::Task<QList<BluetoothPrinter>> scan();
    QCoro::Task<BleConnection> connectDevice(QString id, QString owner);
    // The whole payload in one call; the platform cuts it into pieces of writeMaxChunk.
    QCoro::Task<void> write(QString id, QByteArray bytes, BleWriteTarget target);
    QCoro::Task<void> disconnectDevice(QString id, QString owner);

Q_SIGNALS:
    void connectionEvent(const korvo::printing::BleConnectionEvent &event);

private:
    void onPlatformEvent(const QVariantMap &event);

    BleMethodChannel &m_platform;
};

} // namespace korvo::printing
