#include "core/barcode/invoice_barcode.h"

namespace korvo::InvoiceBarcode {

bool isEncodable(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() > 126) {
            return false;
        }
    }
    return true;
}

namespace invoice_barcode_cpp {

std::optional<QString> usable(const std::optional<QString> &value)
{
    if (!value) {
        return std::nullopt;
    }
    const QString trimmed = value->trimmed();
    if (trimmed.isEmpty() || !isEncodable(trimmed)) {
        return std::nullopt;
    }
    return trimmed;
}

} // namespace invoice_barcode_cpp

std::optional<QString> valueFor(const std::optional<QString> &id,
    const std::optional<QString> &localInvoiceNumber, const std::optional<QString> &invoiceNumber)
{
    using invoice_barcode_cpp::usable;
    if (auto v = usable(invoiceNumber)) {
        return v;
    }
    if (auto v = usable(localInvoiceNumber)) {
        return v;
    }
    return usable(id);
}

} // namespace korvo::InvoiceBarcode
