#pragma once

#include "features/printing/data/printers/print_settings.h"
#include "features/printing/data/printers/receipt_printer.h"

#include <QObject>
#include <memory>

namespace korvo {
class PreferenceStore;
}

namespace korvo::printing {

// The registry's printer for one connection type; the manager takes each one registered and
// a printer that is never there for the others.
template <PrinterConnectionType Type> struct ReceiptPrinterOf {
    std::shared_ptr<ReceiptPrinter> printer;
};

// The one way to the shop's receipt printer: keeps the chosen connection type and routes every
// print to that type's printer. Nothing here fails to its caller; errors are logged and the
// answer is false.
class PrinterManager : public QObject {
    Q_OBJECT
public:
    struct Printers {
        std::shared_ptr<ReceiptPrinter> bluetooth;
        std::shared_ptr<ReceiptPrinter> wifi;
        std::shared_ptr<ReceiptPrinter> usb;
        std::shared_ptr<ReceiptPrinter> system;
    };

    PrinterManager(PreferenceStore &store, Printers printers, QObject *parent = nullptr);

    PrinterConnectionType selectedPrinterType() const { return m_selected; }
    ReceiptPrinter &printer(PrinterConnectionType type) const;

    // Reads the stored choice and initialises every printer, each on its own: one that fails
    // leaves the others to start.
    QCoro::Task<void> initialize();
    // After the first frame: only the chosen type's printer, and without connecting except for
    // the network printer, whose start is its connection.
    QCoro::Task<void> warmUp();
    QCoro::Task<void> setSelectedPrinterType(PrinterConnectionType type);

    QCoro::Task<bool> printWidget(PrintView view);
    QCoro::Task<bool> printText(QString text);
    // Only the system printer prints PDF pages.
    QCoro::Task<bool> printPdf(QByteArray pdf, PageFormat format);
    // The system printer takes no raw bytes.
    QCoro::Task<bool> sendRawBytes(QByteArray bytes);
    QCoro::Task<bool> sendRawBytesWithin(QByteArray bytes, std::chrono::milliseconds limit);
    bool isConnected() const;
    std::optional<QString> connectedPrinterName() const;

Q_SIGNALS:
    // The chosen type's printer became usable (true) or was lost (false).
    void connectionStatusChanged(bool usable);
    void printerTypeChanged(korvo::printing::PrinterConnectionType type);

private:
    void loadSelectedPrinterType();
    void forwardStatusOnce();

    PreferenceStore &m_store;
    Printers m_printers;
    PrinterConnectionType m_selected = PrinterConnectionType::bluetooth;
    bool m_streamsForwarded = false;
};

} // namespace korvo::printing
