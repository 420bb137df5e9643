#pragma once

#include "features/printing/data/printers/bluetooth_transport.h"

#include <QPointer>

class QBluetoothSocket;

namespace korvo::printing {

// Classic Bluetooth through Qt Bluetooth: paired devices from a short classic discovery (the
// system reports the devices it knows first), a serial-port (RFCOMM) socket to the printer.
class QtBluetoothPrinterTransport : public BluetoothPrinterTransport {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds discoveryTime { 4000 };
    static constexpr std::chrono::milliseconds connectLimit { 10000 };
    static constexpr std::chrono::milliseconds sendLimit { 10000 };

    using BluetoothPrinterTransport::BluetoothPrinterTransport;
    ~QtBluetoothPrinterTransport() override;

    QCoro::Task<bool> connectPrinter(QString name) override;
    QCoro::Task<bool> send(QByteArray chunk) override;
    QCoro::Task<void> disconnectPrinter() override;
    QCoro::Task<QList<BluetoothPrinter>> pairedDevices() override;
    QCoro::Task<std::optional<bool>> adapterOn() override;
    QCoro::Task<void> requestPowerOn() override;

private:
    void dropSocket();

    QPointer<QBluetoothSocket> m_socket;
};

} // namespace korvo::printing
