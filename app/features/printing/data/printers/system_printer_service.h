#pragma once

#include "features/printing/data/printers/job_line.h"
#include "features/printing/data/printers/receipt_printer.h"
#include "features/printing/data/printers/remembered_printer.h"
#include "features/printing/data/printers/system_printer_backend.h"

#include <QDateTime>
#include <functional>
#include <memory>

namespace korvo {
class PreferenceStore;
}

namespace korvo::printing {

class PrintSettingsService;

namespace system_printer_keys {
inline const QString url = QStringLiteral("system_printer_url");
inline const QString name = QStringLiteral("system_printer_name");
inline const RememberedPrinter remembered { url, name };
} // namespace system_printer_keys

// The office printer: one of the operating system's printers, remembered by its url. It takes
// PDF documents; views are captured and cut into PDF pages first. Connected exactly while a
// printer is remembered.
class SystemPrinterService : public ReceiptPrinter {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    SystemPrinterService(PreferenceStore &store, PrintSettingsService &settings,
        std::shared_ptr<SystemPrinterBackend> backend, Clock clock = {}, QObject *parent = nullptr);
    ~SystemPrinterService() override;

    QCoro::Task<void> initialize() override;
    QCoro::Task<void> restoreSavedPrinter() override;
    bool isConnected() const override { return m_url.has_value(); }
    std::optional<QString> printerName() const override { return m_name; }
    QCoro::Task<bool> printWidget(PrintView view) override;
    // Right to left, size 24, drawn like any view.
    QCoro::Task<bool> printText(QString text) override;
    QCoro::Task<bool> printPdf(QByteArray pdf, PageFormat format) override;

    // Empty when the system cannot list them.
    QCoro::Task<QList<SystemPrinter>> listPrinters();
    QCoro::Task<bool> selectPrinter(SystemPrinter printer);
    QCoro::Task<void> disconnect();
    QCoro::Task<bool> testPrint();

    std::optional<QString> url() const { return m_url; }

private:
    PreferenceStore &m_store;
    PrintSettingsService &m_settings;
    std::shared_ptr<SystemPrinterBackend> m_backend;
    Clock m_clock;
    JobLine m_jobs { *this };
    std::optional<QString> m_url;
    std::optional<QString> m_name;
};

} // namespace korvo::printing
