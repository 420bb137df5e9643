#include "features/printing/data/printers/ble/ble_printer_channel.h"

#include <QDebug>

namespace korvo::printing {

BlePlatformError::BlePlatformError(QString code, QString message)
    : std::runtime_error(QString(code + QStringLiteral(": ") + message).toStdString())
    , m_code(std::move(code))
    , m_message(std::move(message))
{
}

QCoro::Task<QVariant> UnavailableBleMethodChannel::invokeMethod(QString method, QVariantMap arguments)
{
    Q_UNUSED(arguments)
    throw BlePlatformError(QStringLiteral("unavailable"),
        QStringLiteral("no BLE printer support on this platform (") + method + QStringLiteral(")"));
    co_return QVariant();
}

BlePrinterChannel::BlePrinterChannel(BleMethodChannel &platform, QObject *parent)
    : QObject(parent)
    , m_platform(platform)
{
    connect(&m_platform, &BleMethodChannel::event, this, &BlePrinterChannel::onPlatformEvent);
}

void BlePrinterChannel::onPlatformEvent(const QVariantMap &event)
{
    try {
        if (const auto decoded = BleConnectionEvent::fromEvent(event)) {
            Q_EMIT connectionEvent(*decoded);
        }
    } catch (const BleRecordError &error) {
        qDebug() << "BlePrinterChannel: dropped an event:" << error.what();
    }
}

QCoro::Task<QList<BluetoothPrinter>> BlePrinterChannel::scan()
{
    auto call = m_platform.invokeMethod(
        QStringLiteral("scan"), { { QStringLiteral("durationMs"), scanDurationMs } });
    const QVariant reply = co_await std::move(call);
    co_return bluetoothPrintersFromReply(reply);
}

QCoro::Task<BleConnection> BlePrinterChannel::connectDevice(QString id, QString owner)
{
    auto call = m_platform.invokeMethod(QStringLiteral("connect"),
        { { QStringLiteral("id"), id }, { QStringLiteral("owner"), owner },
            { QStringLiteral("timeoutMs"), connectTimeoutMs } });
    const QVariant reply = co_await std::move(call);
    co_return BleConnection::fromReply(reply);
}

QCoro::Task<void> BlePrinterChannel::write(QString id, QByteArray bytes, BleWriteTarget target)
{
    auto call = m_platform.invokeMethod(QStringLiteral("write"),
        { { QStringLiteral("id"), id }, { QStringLiteral("service"), target.service },
            { QStringLiteral("characteristic"), target.characteristic },
            { QStringLiteral("withoutResponse"), target.withoutResponse }, { QStringLiteral("bytes"), bytes },
            { QStringLiteral("maxChunk"), writeMaxChunk },
            { QStringLiteral("chunkDelayMs"), writeChunkDelayMs } });
    co_await std::move(call);
}

QCoro::Task<void> BlePrinterChannel::disconnectDevice(QString id, QString owner)
{
    auto call = m_platform.invokeMethod(
        QStringLiteral("disconnect"), { { QStringLiteral("id"), id }, { QStringLiteral("owner"), owner } });
    co_await std::move(call);
}

} // namespace korvo::printing
