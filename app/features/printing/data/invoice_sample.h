#pragma once

#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_print_service.h"
#include "features/printing/data/invoice_template.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace korvo::printing {

// The invoice the template editor previews and test-prints: invoice 1042, three lines, a
// total of 357; names translated now.
InvoiceDocument sampleInvoice(const QDateTime &now);

enum class InvoiceTestPrintResult { printed, unsupported, notConnected, paperMismatch, failed };

// "InvoiceTestPrintResult.printed" and so on.
QString toString(InvoiceTestPrintResult result);
// The editor's message for a result, translated.
QString testPrintMessage(InvoiceTestPrintResult result, PaperSize templatePaper, PaperSize printerPaper);

// Prints the sample invoice through a template on the chosen printer.
class InvoiceTestPrint {
public:
    struct Services {
        InvoicePrintRoute route;
        std::function<QString()> languageCode;
        std::function<QDateTime()> clock;
    };

    explicit InvoiceTestPrint(Services services);

    // Refuses a template for another paper than the printer's before printing anything.
    QCoro::Task<InvoiceTestPrintResult> printInvoiceTemplateSample(
        int decimals, InvoiceTemplate invoiceTemplate);

private:
    Services m_in;
};

} // namespace korvo::printing
