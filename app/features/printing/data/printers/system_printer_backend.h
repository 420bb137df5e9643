#pragma once

#include "features/printing/data/printers/page_format.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

namespace korvo::printing {

// A printer installed in the operating system.
struct SystemPrinter {
    QString url; // how the system names it
    QString name; // shown to the user
    bool isDefault = false;
    bool available = true;

    bool operator==(const SystemPrinter &) const = default;
};

// The operating system's printers: listing, and PDF documents printed without a dialog. The
// screens' library supplies the working one; without it there are no printers.
class SystemPrinterBackend {
public:
    virtual ~SystemPrinterBackend();
    // Throws when the system cannot list its printers.
    virtual QCoro::Task<QList<SystemPrinter>> listPrinters() = 0;
    // True when the system took the document.
    virtual QCoro::Task<bool> printPdf(SystemPrinter printer, QByteArray pdf, PageFormat format) = 0;
};

class NoSystemPrinters : public SystemPrinterBackend {
public:
    QCoro::Task<QList<SystemPrinter>> listPrinters() override;
    QCoro::Task<bool> printPdf(SystemPrinter printer, QByteArray pdf, PageFormat format) override;
};

} // namespace korvo::printing
