#pragma once

#include "features/printing/data/printers/system_printer_backend.h"

#include <memory>

namespace korvo::printing {

class CupsRawPrintBackend;

// The system's printers as Qt lists them; a PDF goes to the chosen one whole, as a document
// job, so its pages print exactly as written.
class QtSystemPrinterBackend : public SystemPrinterBackend {
public:
    explicit QtSystemPrinterBackend(std::shared_ptr<CupsRawPrintBackend> jobs);

    QCoro::Task<QList<SystemPrinter>> listPrinters() override;
    QCoro::Task<bool> printPdf(SystemPrinter printer, QByteArray pdf, PageFormat format) override;

private:
    std::shared_ptr<CupsRawPrintBackend> m_jobs;
};

} // namespace korvo::printing
