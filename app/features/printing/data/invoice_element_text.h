#pragma once

#include "database/tables/people_admin.h"
#include "features/printing/data/invoice_template.h"

#include <QString>
#include <optional>

namespace korvo::printing {

struct InvoiceDocument;

// One text line of a template element: a label, perhaps a value at the line's end, and whether
// the value is money (the PDF puts the document currency after it).
struct InvoiceElementLine {
    QString label;
    std::optional<QString> value;
    bool isMoney = false;
    bool operator==(const InvoiceElementLine &) const = default;
};

namespace invoice_element_text {

// The line an element shows for the invoice: none for graphic kinds, kinds the invoice has no
// value for, and empty texts. The element's own label replaces the default one. Amounts carry
// `decimals` and grouping without currency, except the total, which ends with the invoice's
// own currency when it has one. `company` is the company's settings row as already loaded.
std::optional<InvoiceElementLine> invoiceElementLine(const InvoiceTemplateElement &element,
    const InvoiceDocument &invoice, int decimals, const std::optional<db::CompanySetting> &company);

// Dates on printouts: "2024-03-05 14:07".
QString printedDateTime(const QDateTime &at);

} // namespace invoice_element_text
} // namespace korvo::printing
