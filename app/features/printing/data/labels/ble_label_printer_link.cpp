#include "features/printing/data/labels/ble_label_printer_link.h"

#include "features/printing/data/printers/ble/ble_printer_link.h"

namespace korvo::printing {

BleLabelPrinterLink::BleLabelPrinterLink(std::shared_ptr<BlePrinterLink> link)
    : m_link(std::move(link))
{
    QObject::connect(
        m_link.get(), &BlePrinterLink::connectionChanged, this, &LabelPrinterLink::connectionChanged);
}

QCoro::Task<std::vector<LabelPrinterDevice>> BleLabelPrinterLink::scan(std::chrono::milliseconds)
{
    auto scanning = m_link->scan();
    const QList<BluetoothPrinter> printers = co_await scanning;
    std::vector<LabelPrinterDevice> out;
    for (const BluetoothPrinter &printer : printers) {
        out.push_back({ printer.name, printer.id });
    }
    co_return out;
}

QCoro::Task<bool> BleLabelPrinterLink::open(LabelPrinterDevice device)
{
    auto connecting = m_link->connectDevice(device.address.value_or(QString()));
    co_return co_await connecting;
}

QCoro::Task<void> BleLabelPrinterLink::close()
{
    auto closing = m_link->disconnectDevice();
    co_await closing;
}

QCoro::Task<bool> BleLabelPrinterLink::send(QByteArray bytes)
{
    auto writing = m_link->write(std::move(bytes));
    co_return co_await writing;
}

} // namespace korvo::printing
