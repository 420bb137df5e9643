#pragma once

#include "features/invoices/data/services/vault_fx.h"
#include "features/invoices/presentation/widgets/split_payment/split_payment_dialog.h"

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

// The credit limit of the chosen party (0 or less: none); read only when the tender leaves
// something on credit.
using CreditLimitSource = std::function<QCoro::Task<double>()>;

// The party's balance as it stands when the cashier confirms; none without a party.
using CurrentBalanceSource = std::function<QCoro::Task<std::optional<double>>()>;

// Opens the split dialog over the vaults the lines may use (those in the chosen vault's
// currency while several currencies are in use) and refuses a tender that takes the party
// over its credit limit, with the toast "credit_limit_error". The limit is held against the
// balance read at that moment (`currentBalance`; the request's balance without one). None when
// cancelled or refused.
QCoro::Task<std::optional<SplitPaymentResult>> promptSplitPayment(QWidget *context,
    SplitPaymentRequest request, CreditLimitSource creditLimit, CurrentBalanceSource currentBalance = {},
    MultiCurrency multiCurrency = {});

} // namespace korvo
