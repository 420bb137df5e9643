#include "features/invoices/presentation/cubit/checkout_discount_row.h"

namespace korvo::checkout_discount_row {

std::optional<CheckoutPercentRow> percentRow(InvoiceDiscountType type, double value, double subtotal)
{
    if (type != InvoiceDiscountType::Percentage || !(value > 0)) {
        return std::nullopt;
    }
    CheckoutPercentRow row;
    row.label = invoice_discount::summaryLabel(type, value);
    row.valueText = invoice_discount::formatValue(value);
    row.amount = invoice_discount::amountOf(type, value, subtotal);
    return row;
}

} // namespace korvo::checkout_discount_row
