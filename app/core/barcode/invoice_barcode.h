#pragma once

#include <QString>
#include <optional>

namespace korvo::InvoiceBarcode {

// The value printed as an invoice's barcode: the first of the invoice number, the local
// number and the id that is not blank and holds only printable ASCII (32..126), trimmed.
// Fits a Code 128 symbol: every UTF-16 unit is printable ASCII, the space included.
bool isEncodable(const QString &text);

std::optional<QString> valueFor(const std::optional<QString> &id,
    const std::optional<QString> &localInvoiceNumber, const std::optional<QString> &invoiceNumber);

} // namespace korvo::InvoiceBarcode
