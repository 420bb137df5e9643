#pragma once

#include "features/invoices/data/services/invoice_printing.h"
#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_template.h"
#include "features/printing/data/printers/page_format.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::printing {

class InvoiceTemplateRenderer;
class InvoiceTemplateStore;
class PdfService;
class PrintSettingsService;
class PrinterManager;

// The printed page of a template's paper: A4 and A5 turn with `landscape`, the rolls never.
PageFormat pageFormatOf(PaperSize paper, bool landscape);

// An invoice typed on screen as the print reads it: a sale with a remainder above 0 is
// deferred, so its remainder prints; everything else goes as cash.
InvoiceDocument invoiceDocumentOf(const PrintableInvoice &invoice, const QDateTime &now);

// What an invoice page goes through on its way to the chosen printer.
struct InvoicePrintRoute {
    PrintSettingsService *printSettings = nullptr;
    PrinterManager *printers = nullptr;
    const InvoiceTemplateRenderer *renderer = nullptr;
    PdfService *pdf = nullptr;
};

// The invoice as a PDF on the system printer, as a rendered page on the others; `decimals`
// replaces the company's on the rendered page. The printers must be initialised.
QCoro::Task<bool> printInvoicePage(InvoicePrintRoute route, InvoiceDocument invoice,
    InvoiceTemplate invoiceTemplate, QString languageCode, std::optional<int> decimals = std::nullopt);

// Prints an invoice through its template: as a PDF on the system printer, as a rendered page
// on the receipt printers. Every failure answers false and is logged.
class InvoicePrintService final : public InvoicePrinter {
public:
    struct Services {
        InvoicePrintRoute route;
        InvoiceTemplateStore *templates = nullptr;
        // The interface language the invoice's texts follow.
        std::function<QString()> languageCode;
        // Records a finished print under its label ("#1042"); may be left out.
        std::function<QCoro::Task<void>(QString label, QString recordId)> logPrint;
        std::function<QDateTime()> clock;
    };

    explicit InvoicePrintService(Services services);

    QCoro::Task<bool> printInvoiceModel(
        std::shared_ptr<const InvoiceDetailsModel> details, std::optional<QString> templateId) override;
    QCoro::Task<bool> printInvoiceWithTemplate(PrintableInvoice invoice) override;

    // The template's own when the id names one, else the default of the printer's paper.
    QCoro::Task<InvoiceTemplate> chooseTemplate(std::optional<QString> templateId);
    // The page path for the system printer, the rendered view for the others.
    QCoro::Task<bool> renderAndPrint(InvoiceDocument invoice, InvoiceTemplate invoiceTemplate);

private:
    Services m_in;
};

} // namespace korvo::printing
