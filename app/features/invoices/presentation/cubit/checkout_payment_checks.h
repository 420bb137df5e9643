#pragma once

#include "database/tables/money_tables.h"
#include "features/invoices/data/services/vault_fx.h"
#include "features/invoices/presentation/cubit/split_payment_cubit.h"

#include <optional>
#include <vector>

namespace korvo {

// The credit limit as the checkout applies it when the cashier confirms a payment.
namespace checkout_credit {
// The balance after in the base currency: the balance as it stands now (`balanceNow`, else the
// one the form loaded) plus the change the invoice makes, which is in the cart's currency
// (`rate` base units per cart unit).
double baseBalanceAfter(
    double rate, double balanceAfter, double balanceBefore, std::optional<double> balanceNow = std::nullopt);
// A limit of 0 or less is no limit; the balance may reach the limit, not pass it by a cent.
bool exceeds(double limit, double baseBalanceAfter);
// Whether a split tender may stand: nothing is left on credit, or the balance stays within
// the limit.
bool splitWithinLimit(const SplitPaymentResult &result, double rate, double balanceBefore,
    std::optional<double> balanceNow, double limit);
} // namespace checkout_credit

// The vaults split lines may use: while several currencies are in use, those in the currency
// of the chosen vault (compared trimmed and upper-cased; an empty currency matches only an
// empty one). All vaults when multi-currency is off or the chosen vault is not among them.
std::vector<db::CashVault> splitPaymentVaults(const std::vector<db::CashVault> &vaults,
    std::optional<qint64> chosenVaultId, const MultiCurrency &setup);

} // namespace korvo
