#include "features/printing/data/printers/ble/ble_printer_link.h"

#include "features/printing/data/printers/ble/ble_printer_channel.h"
#include "features/printing/data/printers/ble/ble_write_target.h"

#include <QDebug>
#include <algorithm>

namespace korvo::printing {

BlePrinterLink::BlePrinterLink(QString owner, BlePrinterChannel &channel, QObject *parent)
    : QObject(parent)
    , m_owner(std::move(owner))
    , m_channel(&channel)
{
}

void BlePrinterLink::setTarget(std::optional<BleWriteTarget> target)
{
    const bool was = m_target.has_value();
    m_target = std::move(target);
    if (was != m_target.has_value()) {
        Q_EMIT connectionChanged(m_target.has_value());
    }
}

void BlePrinterLink::onConnectionEvent(const BleConnectionEvent &event)
{
    if (!event.connected && m_deviceId && event.id == *m_deviceId) {
        setTarget(std::nullopt);
    }
}

QCoro::Task<bool> BlePrinterLink::connectDevice(QString id)
{
    if (m_target && m_deviceId == id) {
        co_return true;
    }
    QPointer<BlePrinterLink> self(this);
    if (m_target) {
        auto leaving = disconnectDevice();
        co_await std::move(leaving);
        if (!self) {
            co_return false;
        }
    }
    if (!m_channel) {
        co_return false;
    }
    if (!m_subscribed) {
        m_subscribed = true;
        connect(m_channel, &BlePrinterChannel::connectionEvent, this, &BlePrinterLink::onConnectionEvent);
    }
    QPointer<BlePrinterChannel> channel = m_channel;
    try {
        auto call = channel->connectDevice(id, m_owner);
        const BleConnection connection = co_await std::move(call);
        if (!self) {
            co_return false;
        }
        const auto target = pickBleWriteTarget(connection.characteristics);
        if (!target) {
            qDebug().noquote() << "BLE: " + connection.name + " has nothing writable";
            if (channel) {
                auto closing = channel->disconnectDevice(id, m_owner);
                co_await std::move(closing);
            }
            co_return false;
        }
        m_deviceId = id;
        m_deviceName = connection.name;
        setTarget(target);
        co_return true;
    } catch (const BlePlatformError &error) {
        qDebug().noquote() << "BLE connect failed: " + error.code() + QLatin1Char(' ') + error.message();
        co_return false;
    }
}

QCoro::Task<bool> BlePrinterLink::write(QByteArray bytes)
{
    if (!m_deviceId || !m_target || !m_channel) {
        co_return false;
    }
    QPointer<BlePrinterLink> self(this);
    try {
        auto call = m_channel->write(*m_deviceId, std::move(bytes), *m_target);
        co_await std::move(call);
        co_return true;
    } catch (const BlePlatformError &error) {
        qDebug().noquote() << "BLE write failed: " + error.code() + QLatin1Char(' ') + error.message();
        if (self
            && (error.code() == QLatin1String("disconnected")
                || error.code() == QLatin1String("not_connected"))) {
            setTarget(std::nullopt);
        }
        co_return false;
    }
}

QCoro::Task<void> BlePrinterLink::disconnectDevice()
{
    setTarget(std::nullopt);
    if (!m_deviceId || !m_channel) {
        co_return;
    }
    try {
        auto call = m_channel->disconnectDevice(*m_deviceId, m_owner);
        co_await std::move(call);
    } catch (const BlePlatformError &error) {
        qDebug().noquote() << "BLE disconnect failed: " + error.code();
    }
}

QCoro::Task<QList<BluetoothPrinter>> BlePrinterLink::scan()
{
    if (!m_channel) {
        co_return {};
    }
    auto call = m_channel->scan();
    QList<BluetoothPrinter> found = co_await std::move(call);
    found.removeIf([](const BluetoothPrinter &p) { return p.name.trimmed().isEmpty(); });
    std::stable_sort(found.begin(), found.end(), [](const BluetoothPrinter &a, const BluetoothPrinter &b) {
        return a.rssi.value_or(-999) > b.rssi.value_or(-999);
    });
    co_return found;
}

} // namespace korvo::printing
