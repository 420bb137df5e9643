#include "features/invoices/presentation/cubit/invoice_totals.h"

#include "features/invoices/presentation/cubit/cart_cubit.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"

namespace korvo {

InvoiceTotals InvoiceTotals::of(const Form &form, const CartState &cart)
{
    const CartLoaded *loaded = cart.kind == CartState::Kind::Loaded ? &cart.loaded : nullptr;
    const double subtotal = loaded ? loaded->totalAmount : 0;
    const double discount = invoice_discount::amountOf(form.discountType, form.discountValue, subtotal);
    const double taxBeforeLoyalty = loaded ? loaded->taxAfterDiscount(discount) : 0;
    // Loyalty is quoted on what the invoice costs after its own discount and that tax.
    const LoyaltyRedemption loyalty
        = form.loyaltyFor ? form.loyaltyFor(subtotal - discount + taxBeforeLoyalty) : LoyaltyRedemption {};
    const double tax = loaded ? loaded->taxAfterDiscount(loyalty.discount + discount) : 0;

    InvoiceTotals totals;
    totals.subtotal = subtotal;
    totals.discount = discount;
    totals.loyaltyDiscount = loyalty.discount;
    totals.loyaltyPoints = loyalty.points;
    totals.tax = tax;
    totals.netTotal = (subtotal - discount) - loyalty.discount + tax;
    totals.totalBeforeLoyalty = (subtotal - discount) + taxBeforeLoyalty;
    return totals;
}

InvoiceTotals InvoiceTotals::of(const InvoiceCreationCubit &form, const CartState &cart)
{
    Form values;
    values.discountType = form.discountType();
    values.discountValue = form.discountValue();
    values.loyaltyFor = [&form](double total) { return form.loyaltyFor(total); };
    return of(values, cart);
}

} // namespace korvo
