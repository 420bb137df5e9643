#pragma once

#include "features/invoices/data/models/invoice_kinds.h"

#include <QString>
#include <optional>

namespace korvo {

// The summary row a percentage discount adds under the discount field: its label, the value as
// written in it ("10", "12.50") and the money it takes off the subtotal.
struct CheckoutPercentRow {
    QString label;
    QString valueText;
    double amount = 0;
    bool operator==(const CheckoutPercentRow &) const = default;
};

namespace checkout_discount_row {
// Only for a percentage above 0; an amount discount, an empty or a 0 entry shows no row.
std::optional<CheckoutPercentRow> percentRow(InvoiceDiscountType type, double value, double subtotal);
} // namespace checkout_discount_row

} // namespace korvo
