#pragma once

#include <QString>
#include <optional>

namespace korvo::InvoiceBarcode {

// The value printed as an invoice's barcode: the first of the invoice number, the local
// number and the id that is not blank and holds only printable ASCII (32..126), trimmed.
std::optional<QString> valueFor(const std::optional<QString> &id,
    const std::optional<QString> &localInvoiceNumber, const std::optional<QString> &invoiceNumber);

} // namespace korvo::InvoiceBarcode
