#include "features/printing/presentation/system_printer/qt_system_printer_backend.h"

#include "features/printing/data/printers/cups_raw_print_backend.h"

#include <QPrinterInfo>

namespace korvo::printing {

QtSystemPrinterBackend::QtSystemPrinterBackend(std::shared_ptr<CupsRawPrintBackend> jobs)
    : m_jobs(std::move(jobs))
{
}

QCoro::Task<QList<SystemPrinter>> QtSystemPrinterBackend::listPrinters()
{
    QList<SystemPrinter> printers;
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
        SystemPrinter printer;
        printer.url = info.printerName();
        printer.name = info.description().isEmpty() ? info.printerName() : info.description();
        printer.isDefault = info.isDefault();
        printer.available = info.state() != QPrinter::Error;
        printers.append(printer);
    }
    co_return printers;
}

QCoro::Task<bool> QtSystemPrinterBackend::printPdf(SystemPrinter printer, QByteArray pdf, PageFormat format)
{
    auto job = m_jobs->printPdf(printer.url, std::move(pdf), QStringLiteral("Korvo"), format);
    co_return co_await std::move(job);
}

} // namespace korvo::printing
