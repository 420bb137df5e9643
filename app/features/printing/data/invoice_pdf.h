#pragma once

#include "core/document/doc_layout.h"
#include "core/images/image_pipeline.h"
#include "database/tables/people_admin.h"
#include "features/printing/data/invoice_template.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>
#include <optional>

namespace korvo::printing {

struct InvoiceDocument;

// Everything an invoice PDF draws besides the invoice and its template, gathered beforehand so
// the drawing runs anywhere without waiting.
struct InvoicePdfInputs {
    std::optional<db::CompanySetting> company {};
    QString currency {}; // the invoice's own, else the company's main currency
    int decimals = 2;
    doc::Direction direction = doc::Direction::leftToRight;
    bool showInvoiceBarcode = false;
    bool landscape = false;
    QString qrPayload {}; // empty: no QR code
    QHash<QString, QByteArray> itemImages {}; // image path -> PNG
    ImageFolders folders {}; // where a logo may be read from
};

namespace invoice_pdf {

// "#RRGGBB" opaque, "#AARRGGBB" with its alpha; anything else is opaque black.
QColor color(const QString &text);
// "center", "left", "right", "auto_end" (the end edge); any other value is the start edge.
doc::Align alignment(const QString &textAlign);
// Right to left for Arabic ("ar", "ar-DZ", "ar_SA"), else left to right.
doc::Direction directionFor(const QString &languageCode);

// The invoice laid out on pages through the template.
doc::PageFlow layout(
    const InvoiceDocument &invoice, const InvoiceTemplate &invoiceTemplate, const InvoicePdfInputs &inputs);
QByteArray render(
    const InvoiceDocument &invoice, const InvoiceTemplate &invoiceTemplate, const InvoicePdfInputs &inputs);

} // namespace invoice_pdf
} // namespace korvo::printing
