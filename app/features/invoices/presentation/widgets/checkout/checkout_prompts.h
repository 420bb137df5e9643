#pragma once

#include "features/invoices/presentation/cubit/checkout_submission.h"

class QWidget;

namespace korvo {

// The checkout's dialogs as the create button's flow asks them, opened over `page`: the
// action for after the save, the split tender and the paid part of a credit invoice. Each
// gives none once the page has gone.
CheckoutPrompts checkoutPrompts(QWidget *page);

} // namespace korvo
