#pragma once

#include "database/tables/people_admin.h"
#include "features/printing/data/invoice_template.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace korvo::printing {

struct InvoiceDocument;

// One text line of a template element: a label, perhaps a value after it, and whether the
// value is an amount (the PDF puts the document currency after it).
struct InvoiceElementLine {
    QString label;
    std::optional<QString> value;
    bool isAmount = false;
    bool operator==(const InvoiceElementLine &) const = default;

    // The label, then a space and the value when there is one.
    QString text() const;
};

// The words a template prints, computed once for the paper, shared pictures and the PDF.
namespace invoice_element_text {

// The line an element shows for the invoice: none for graphic types and for lines with nothing
// to show. A non-blank "text" property replaces the computed line of the company lines, the
// title, the customer's address and e-mail, the items heading, free text and terms. `company` is
// the company's settings row as already loaded (none: every company value is missing).
std::optional<InvoiceElementLine> invoiceElementLine(const InvoiceTemplateElement &element,
    const InvoiceDocument &invoice, int decimals, const std::optional<db::CompanySetting> &company);
// The line's text; none when there is no line or it is empty.
std::optional<QString> invoiceElementText(const InvoiceTemplateElement &element,
    const InvoiceDocument &invoice, int decimals, const std::optional<db::CompanySetting> &company);

// "05/03/2024 02:07 PM" with Latin digits, a 12-hour clock and the translated AM/PM.
QString invoicePrintStamp(const QDateTime &at);

} // namespace invoice_element_text
} // namespace korvo::printing
