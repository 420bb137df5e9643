#pragma once

#include <QString>
#include <optional>

namespace korvo::InvoiceBarcode {

// The value an invoice's Code 128 carries: the first of the invoice number, the local number
// and the id that is not empty once trimmed and holds only printable ASCII (32 to 126), trimmed.
std::optional<QString> valueFor(
    const QString &id, const std::optional<QString> &localInvoiceNumber, const QString &invoiceNumber);

} // namespace korvo::InvoiceBarcode
