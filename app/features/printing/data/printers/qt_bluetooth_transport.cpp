#include "features/printing/data/printers/qt_bluetooth_transport.h"

#include "core/utils/callback_answer.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QBluetoothSocket>
#include <QBluetoothUuid>
#include <QTimer>
#include <memory>

namespace korvo::printing {

QtBluetoothPrinterTransport::~QtBluetoothPrinterTransport()
{
    dropSocket();
}

void QtBluetoothPrinterTransport::dropSocket()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

QCoro::Task<std::optional<bool>> QtBluetoothPrinterTransport::adapterOn()
{
    QBluetoothLocalDevice local;
    if (!local.isValid()) {
        co_return std::nullopt;
    }
    co_return local.hostMode() != QBluetoothLocalDevice::HostPoweredOff;
}

QCoro::Task<void> QtBluetoothPrinterTransport::requestPowerOn()
{
    QBluetoothLocalDevice local;
    if (local.isValid()) {
        local.powerOn();
    }
    co_return;
}

QCoro::Task<QList<BluetoothPrinter>> QtBluetoothPrinterTransport::pairedDevices()
{
    QBluetoothLocalDevice local;
    if (!local.isValid()) {
        co_return {};
    }
    auto *agent = new QBluetoothDeviceDiscoveryAgent(this);
    auto answer = std::make_shared<CallbackAnswer>();
    QObject::connect(
        agent, &QBluetoothDeviceDiscoveryAgent::finished, agent, [answer] { answer->give(true); });
    QObject::connect(
        agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, agent, [answer] { answer->give(false); });
    QTimer::singleShot(discoveryTime, agent, [answer] { answer->give(true); });
    agent->start(QBluetoothDeviceDiscoveryAgent::ClassicMethod);
    AwaitCallbackAnswer discovering { answer };
    co_await discovering;
    agent->stop();
    QList<BluetoothPrinter> printers;
    for (const QBluetoothDeviceInfo &device : agent->discoveredDevices()) {
        if (local.pairingStatus(device.address()) == QBluetoothLocalDevice::Unpaired) {
            continue;
        }
        printers.append({ device.address().toString(), device.name(), std::nullopt });
    }
    agent->deleteLater();
    co_return printers;
}

QCoro::Task<bool> QtBluetoothPrinterTransport::connectPrinter(QString name)
{
    QString address;
    auto listing = pairedDevices();
    for (const auto &device : co_await std::move(listing)) {
        if (device.name == name) {
            address = device.id;
            break;
        }
    }
    if (address.isEmpty()) {
        co_return false;
    }
    dropSocket();
    auto *socket = new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol, this);
    m_socket = socket;
    auto answer = std::make_shared<CallbackAnswer>();
    QObject waiter;
    QObject::connect(socket, &QBluetoothSocket::connected, &waiter, [answer] { answer->give(true); });
    QObject::connect(socket, &QBluetoothSocket::errorOccurred, &waiter, [answer] { answer->give(false); });
    QObject::connect(socket, &QObject::destroyed, &waiter, [answer] { answer->give(false); });
    QTimer::singleShot(connectLimit, &waiter, [answer] { answer->give(false); });
    socket->connectToService(
        QBluetoothAddress(address), QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::SerialPort));
    AwaitCallbackAnswer opening { answer };
    const bool opened = co_await opening;
    if (!opened) {
        if (m_socket == socket) {
            dropSocket();
        }
        co_return false;
    }
    QObject::connect(socket, &QBluetoothSocket::disconnected, this,
        [this] { Q_EMIT statusChanged(QStringLiteral("disconnected")); });
    Q_EMIT statusChanged(QStringLiteral("connected"));
    co_return true;
}

QCoro::Task<bool> QtBluetoothPrinterTransport::send(QByteArray chunk)
{
    QPointer<QBluetoothSocket> socket = m_socket;
    if (!socket || socket->state() != QBluetoothSocket::SocketState::ConnectedState) {
        co_return false;
    }
    auto answer = std::make_shared<CallbackAnswer>();
    QObject waiter;
    QObject::connect(socket, &QBluetoothSocket::bytesWritten, &waiter, [socket, answer] {
        if (socket && socket->bytesToWrite() == 0) {
            answer->give(true);
        }
    });
    QObject::connect(socket, &QBluetoothSocket::errorOccurred, &waiter, [answer] { answer->give(false); });
    QObject::connect(socket, &QBluetoothSocket::disconnected, &waiter, [answer] { answer->give(false); });
    QObject::connect(socket, &QObject::destroyed, &waiter, [answer] { answer->give(false); });
    QTimer::singleShot(sendLimit, &waiter, [answer] { answer->give(false); });
    if (socket->write(chunk) != chunk.size()) {
        answer->give(false);
    } else if (chunk.isEmpty()) {
        answer->give(true);
    }
    AwaitCallbackAnswer sending { answer };
    co_return co_await sending;
}

QCoro::Task<void> QtBluetoothPrinterTransport::disconnectPrinter()
{
    dropSocket();
    co_return;
}

} // namespace korvo::printing
