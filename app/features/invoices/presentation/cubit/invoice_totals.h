#pragma once

#include "features/invoices/data/models/invoice_kinds.h"
#include "features/invoices/presentation/cubit/invoice_creation_state.h"

#include <functional>

namespace korvo {

class InvoiceCreationCubit;
struct CartState;

// The checkout's money figures, in the cart currency and unrounded: rounding happens where
// they are shown or stored.
struct InvoiceTotals {
    double subtotal = 0;
    // The invoice discount in money.
    double discount = 0;
    double loyaltyDiscount = 0;
    qint64 loyaltyPoints = 0;
    // The cart's tax once both discounts are spread over the lines.
    double tax = 0;
    double netTotal = 0;
    // Before loyalty: the tax after the invoice discount alone.
    double totalBeforeLoyalty = 0;

    // The discount as typed and the redemption asked for a total before loyalty.
    struct Form {
        InvoiceDiscountType discountType = InvoiceDiscountType::Amount;
        double discountValue = 0;
        std::function<LoyaltyRedemption(double totalBeforeLoyalty)> loyaltyFor;
    };

    // A cart that is not loaded counts as empty; a typed amount discount still counts.
    static InvoiceTotals of(const Form &form, const CartState &cart);
    static InvoiceTotals of(const InvoiceCreationCubit &form, const CartState &cart);

    bool operator==(const InvoiceTotals &) const = default;
};

} // namespace korvo
