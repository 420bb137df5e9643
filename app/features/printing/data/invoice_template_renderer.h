#pragma once

#include "features/printing/data/invoice_pdf.h"
#include "features/printing/data/invoice_template.h"
#include "features/printing/data/print_view.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace korvo::printing {

struct InvoiceDocument;

// Where one element landed on the page, for the editor's tap-to-select.
struct InvoiceElementHit {
    QString elementId;
    QRectF rect; // page units, frame included
};

struct InvoicePage {
    PrintView view;
    std::vector<InvoiceElementHit> hits; // top to bottom
};

// Lays an invoice out through a template as one page as wide as the template's paper
// (`widthPx`), as tall as its content. The caller gathers everything beforehand (company row,
// decimals, barcode setting, direction, item pictures and the QR text, already resolved), so
// laying out never waits. Stateless: one instance serves the process.
class InvoiceTemplateRenderer {
public:
    // The page the receipt printers capture and invoice pictures share.
    PrintView renderInvoice(const InvoiceDocument &invoice, const InvoiceTemplate &invoiceTemplate,
        const InvoicePdfInputs &inputs) const;

    // The same page for the editor's preview: every element in a 1-unit frame, blue for
    // `selectedElementId` and clear otherwise, with the rectangle each one takes.
    InvoicePage renderEditable(const InvoiceDocument &invoice, const InvoiceTemplate &invoiceTemplate,
        const InvoicePdfInputs &inputs, const QString &selectedElementId) const;
};

} // namespace korvo::printing
