#include "features/invoices/presentation/cubit/checkout_payment_checks.h"

#include <algorithm>

namespace korvo {

namespace checkout_credit {

double baseBalanceAfter(
    double rate, double balanceAfter, double balanceBefore, std::optional<double> balanceNow)
{
    return balanceNow.value_or(balanceBefore) + (balanceAfter - balanceBefore) * rate;
}

bool exceeds(double limit, double baseBalanceAfter)
{
    // Cash compares within half a cent, so a balance equal to the limit never reads as above it.
    return limit > 0 && baseBalanceAfter - limit > 0.005;
}

bool splitWithinLimit(const SplitPaymentResult &result, double rate, double balanceBefore,
    std::optional<double> balanceNow, double limit)
{
    if (!(result.remaining > 0)) {
        return true;
    }
    return !exceeds(limit, baseBalanceAfter(rate, result.balanceAfter, balanceBefore, balanceNow));
}

} // namespace checkout_credit

std::vector<db::CashVault> splitPaymentVaults(
    const std::vector<db::CashVault> &vaults, std::optional<qint64> chosenVaultId, const MultiCurrency &setup)
{
    if (!setup.enabled) {
        return vaults;
    }
    const auto chosen = std::find_if(vaults.begin(), vaults.end(),
        [&chosenVaultId](const db::CashVault &vault) { return chosenVaultId && vault.id == *chosenVaultId; });
    if (chosen == vaults.end()) {
        return vaults;
    }
    const auto codeOf = [](const db::CashVault &vault) { return vault.currency.trimmed().toUpper(); };
    const QString wanted = codeOf(*chosen);
    std::vector<db::CashVault> out;
    for (const db::CashVault &vault : vaults) {
        if (codeOf(vault) == wanted) {
            out.push_back(vault);
        }
    }
    return out;
}

} // namespace korvo
