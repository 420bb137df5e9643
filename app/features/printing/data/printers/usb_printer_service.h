#pragma once

#include "features/printing/data/printers/job_line.h"
#include "features/printing/data/printers/receipt_printer.h"
#include "features/printing/data/printers/remembered_printer.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>

namespace korvo {
class PreferenceStore;
}

namespace korvo::printing {

class PrintSettingsService;
class RawPrintBackend;

namespace usb_keys {
inline const QString printer = QStringLiteral("usb_connected_printer_path");
inline const QString name = QStringLiteral("usb_connected_printer_name");
inline const RememberedPrinter remembered { printer, name };
} // namespace usb_keys

// A receipt printer installed in the operating system (on USB), printed to as raw jobs.
// "Connecting" only selects a listed printer; nothing is held open.
class UsbPrinterService : public ReceiptPrinter {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    UsbPrinterService(PreferenceStore &store, PrintSettingsService &settings,
        std::shared_ptr<RawPrintBackend> backend, Clock clock = {}, QObject *parent = nullptr);
    ~UsbPrinterService() override;

    QCoro::Task<void> initialize() override;
    // The remembered printer, selected again when the system lists it.
    QCoro::Task<void> restoreSavedPrinter() override;
    bool isConnected() const override { return m_connected; }
    std::optional<QString> printerName() const override { return m_displayName; }
    QCoro::Task<bool> printWidget(PrintView view) override;
    // Printable ASCII goes as printer characters (control characters as "?"); anything else
    // is drawn and goes the image path.
    QCoro::Task<bool> printText(QString text) override;
    QCoro::Task<bool> sendRawBytes(QByteArray bytes) override;
    QCoro::Task<bool> sendRawBytesWithin(QByteArray bytes, std::chrono::milliseconds limit) override;

    // Empty when the system cannot list its printers.
    QCoro::Task<QStringList> scanForPrinters();
    // Selects the printer listed under exactly this name and remembers it.
    QCoro::Task<bool> connectToPrinter(QString name, std::optional<QString> customName = std::nullopt);
    QCoro::Task<void> resetSavedPrinterInfo();
    bool checkPrinterConnection() const { return m_printer.has_value() && m_connected; }
    QCoro::Task<bool> testPrint();
    void disconnect();
    // The settings screen closes: no more announcements from this service.
    void dispose();

    std::optional<QString> rememberedPrinter() const { return m_printer; }
    std::optional<QString> selectedPrinter() const { return m_selected; }

    // The receipt printed by testPrint.
    PrintView testReceipt() const;

Q_SIGNALS:
    void printersFound(const QStringList &names);

private:
    void loadSavedPrinter();
    void announce(bool connected);
    QCoro::Task<bool> sendJob(QByteArray bytes);
    QCoro::Task<bool> sendJobInTurn(QByteArray bytes);

    PreferenceStore &m_store;
    PrintSettingsService &m_settings;
    std::shared_ptr<RawPrintBackend> m_backend;
    Clock m_clock;
    JobLine m_jobs { *this };
    std::optional<QString> m_printer;
    std::optional<QString> m_displayName;
    std::optional<QString> m_selected;
    bool m_connected = false;
    bool m_disposed = false;
};

// Text for a printer's own characters: control characters become "?" (line feeds stay, they
// end lines); none when a character is beyond printable ASCII.
std::optional<QByteArray> plainPrinterText(const QString &text);

} // namespace korvo::printing
