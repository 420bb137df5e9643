#include "core/barcode/invoice_barcode.h"

#include <algorithm>

namespace korvo::InvoiceBarcode {

namespace {
namespace invoice_barcode_cpp {

std::optional<QString> usable(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    const bool printable = std::all_of(
        trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.unicode() >= 32 && c.unicode() <= 126; });
    return printable ? std::optional<QString>(trimmed) : std::nullopt;
}

} // namespace invoice_barcode_cpp
} // namespace

std::optional<QString> valueFor(
    const QString &id, const std::optional<QString> &localInvoiceNumber, const QString &invoiceNumber)
{
    using invoice_barcode_cpp::usable;
    if (std::optional<QString> value = usable(invoiceNumber)) {
        return value;
    }
    if (localInvoiceNumber) {
        if (std::optional<QString> value = usable(*localInvoiceNumber)) {
            return value;
        }
    }
    return usable(id);
}

} // namespace korvo::InvoiceBarcode
