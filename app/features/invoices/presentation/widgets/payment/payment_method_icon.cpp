#include "features/invoices/presentation/widgets/payment/payment_method_icon.h"

namespace korvo {

KorvoIcon paymentMethodIcon(InvoicePaymentMethod method)
{
    switch (method) {
    case InvoicePaymentMethod::Cash:
        return KorvoIcon::money;
    case InvoicePaymentMethod::Deferred:
        return KorvoIcon::schedule;
    case InvoicePaymentMethod::Card:
        return KorvoIcon::wallet;
    case InvoicePaymentMethod::Bank:
        return KorvoIcon::accountBalance;
    }
    return KorvoIcon::money;
}

} // namespace korvo
