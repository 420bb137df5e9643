#pragma once

#include "design/foundation/korvo_icons.h"
#include "features/invoices/data/models/invoice_kinds.h"

namespace korvo {

// One picture per way of paying, wherever a method is chosen or shown.
KorvoIcon paymentMethodIcon(InvoicePaymentMethod method);

} // namespace korvo
