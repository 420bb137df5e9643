#include "features/printing/data/printers/printer_manager.h"

#include "core/errors/korvo_exception.h"
#include "core/settings/preference_store.h"

#include <QDebug>
#include <exception>

namespace korvo::printing {

namespace {

std::shared_ptr<ReceiptPrinter> orAbsent(std::shared_ptr<ReceiptPrinter> printer)
{
    return printer ? std::move(printer) : std::make_shared<AbsentReceiptPrinter>();
}

} // namespace

PrinterManager::PrinterManager(PreferenceStore &store, Printers printers, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_printers { orAbsent(std::move(printers.bluetooth)), orAbsent(std::move(printers.wifi)),
        orAbsent(std::move(printers.usb)), orAbsent(std::move(printers.system)) }
{
}

ReceiptPrinter &PrinterManager::printer(PrinterConnectionType type) const
{
    switch (type) {
    case PrinterConnectionType::bluetooth:
        return *m_printers.bluetooth;
    case PrinterConnectionType::wifi:
        return *m_printers.wifi;
    case PrinterConnectionType::usb:
        return *m_printers.usb;
    case PrinterConnectionType::system:
        return *m_printers.system;
    }
    return *m_printers.bluetooth;
}

void PrinterManager::loadSelectedPrinterType()
{
    if (const std::optional<QString> stored = m_store.getString(print_keys::selectedPrinterType)) {
        m_selected = connectionTypeFromString(*stored);
    }
}

void PrinterManager::forwardStatusOnce()
{
    if (m_streamsForwarded) {
        return;
    }
    m_streamsForwarded = true;
    for (const PrinterConnectionType type : allConnectionTypes) {
        QObject::connect(
            &printer(type), &ReceiptPrinter::connectionStatusChanged, this, [this, type](bool usable) {
                if (type == m_selected) {
                    Q_EMIT connectionStatusChanged(usable);
                }
            });
    }
}

QCoro::Task<void> PrinterManager::initialize()
{
    loadSelectedPrinterType();
    for (const PrinterConnectionType type : { PrinterConnectionType::bluetooth, PrinterConnectionType::usb,
             PrinterConnectionType::wifi, PrinterConnectionType::system }) {
        try {
            co_await printer(type).initialize();
        } catch (...) {
            qDebug().noquote() << QStringLiteral("Error initializing PrinterManager: ") + toString(type)
                    + u' ' + describeFailure(std::current_exception());
        }
    }
    forwardStatusOnce();
}

QCoro::Task<void> PrinterManager::warmUp()
{
    try {
        loadSelectedPrinterType();
        ReceiptPrinter &selected = printer(m_selected);
        if (m_selected == PrinterConnectionType::wifi) {
            co_await selected.initialize();
        } else {
            co_await selected.restoreSavedPrinter();
        }
    } catch (...) {
        qDebug().noquote() << QStringLiteral("PrinterManager warm-up error (non-fatal): ")
                + describeFailure(std::current_exception());
    }
}

QCoro::Task<void> PrinterManager::setSelectedPrinterType(PrinterConnectionType type)
{
    try {
        co_await m_store.setString(print_keys::selectedPrinterType, valueName(type));
        m_selected = type;
        Q_EMIT printerTypeChanged(type);
        Q_EMIT connectionStatusChanged(printer(type).isConnected());
        qDebug().noquote() << QStringLiteral("Selected printer type changed to: ") + valueName(type);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Error saving selected printer type: ")
                + describeFailure(std::current_exception());
    }
}

QCoro::Task<bool> PrinterManager::printWidget(PrintView view)
{
    qDebug().noquote() << QStringLiteral("printer manager _selectedPrinterType ") + valueName(m_selected);
    co_return co_await printer(m_selected).printWidget(std::move(view));
}

QCoro::Task<bool> PrinterManager::printText(QString text)
{
    co_return co_await printer(m_selected).printText(std::move(text));
}

QCoro::Task<bool> PrinterManager::printPdf(QByteArray pdf, PageFormat format)
{
    if (m_selected != PrinterConnectionType::system) {
        co_return false;
    }
    co_return co_await m_printers.system->printPdf(std::move(pdf), format);
}

QCoro::Task<bool> PrinterManager::sendRawBytes(QByteArray bytes)
{
    if (m_selected == PrinterConnectionType::system) {
        co_return false;
    }
    co_return co_await printer(m_selected).sendRawBytes(std::move(bytes));
}

QCoro::Task<bool> PrinterManager::sendRawBytesWithin(QByteArray bytes, std::chrono::milliseconds limit)
{
    if (m_selected == PrinterConnectionType::system) {
        co_return false;
    }
    co_return co_await printer(m_selected).sendRawBytesWithin(std::move(bytes), limit);
}

bool PrinterManager::isConnected() const
{
    return printer(m_selected).isConnected();
}

std::optional<QString> PrinterManager::connectedPrinterName() const
{
    return printer(m_selected).printerName();
}

} // namespace korvo::printing
