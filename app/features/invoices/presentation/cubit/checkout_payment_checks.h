#pragma once

#include "database/tables/money_tables.h"
#include "features/invoices/data/services/vault_fx.h"
#include "features/invoices/presentation/cubit/split_payment_cubit.h"

#include <optional>
#include <vector>

namespace korvo {

// The credit limit as the checkout applies it when the cashier confirms a payment.
namespace checkout_credit {
// The balance after in the base currency: only the change the invoice makes is in the cart's
// currency (`rate` base units per cart unit).
double baseBalanceAfter(double rate, double balanceAfter, double balanceBefore);
// A limit of 0 or less is no limit; the balance may reach the limit, not pass it by a cent.
bool exceeds(double limit, double baseBalanceAfter);
// Whether a split tender may stand: nothing is left on credit, or the balance stays within
// the limit. `limit` is asked for only when something is left on credit.
template <typename LimitFn>
bool splitWithinLimit(const SplitPaymentResult &result, double rate, double balanceBefore, LimitFn limit)
{
    if (!(result.remaining > 0)) {
        return true;
    }
    return !exceeds(limit(), baseBalanceAfter(rate, result.balanceAfter, balanceBefore));
}
} // namespace checkout_credit

// The vaults split lines may use: while several currencies are in use, those in the currency
// of the chosen vault (compared trimmed and upper-cased; an empty currency matches only an
// empty one). All vaults when multi-currency is off or the chosen vault is not among them.
std::vector<db::CashVault> splitPaymentVaults(const std::vector<db::CashVault> &vaults,
    std::optional<qint64> chosenVaultId, const MultiCurrency &setup);

} // namespace korvo
