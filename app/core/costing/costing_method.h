#pragma once

#include <QLatin1StringView>
#include <QString>
#include <optional>
#include <vector>

namespace korvo::costing {

// How the company values what it sells. Every method draws layers the same way; only the
// cost an issue reports differs.
enum class CostingMethod { lastPurchase, weightedAverage, fifo };

namespace costing_method {
// "last_purchase" for anything unknown: the method the company starts with.
CostingMethod fromWire(const std::optional<QString> &text);
QLatin1StringView wireName(CostingMethod method);
QLatin1StringView labelKey(CostingMethod method);
QString descriptionKey(CostingMethod method);
// "CostingMethod.fifo"
QString toString(CostingMethod method);
} // namespace costing_method

// Whether the tax paid on a purchase can be claimed back; when it cannot, it is part of the
// goods' cost. An unset policy counts as recoverable.
enum class PurchaseTaxPolicy { recoverable, nonRecoverable };

// What `headerShares` needs of one purchase line.
struct PurchaseLineBase {
    double unitPrice = 0.0;
    double quantity = 0.0;
    double discountAmount = 0.0;
};

namespace purchase_tax_policy {
// None for anything but the two wire names: there is no default policy.
std::optional<PurchaseTaxPolicy> fromWire(const std::optional<QString> &text);
QLatin1StringView wireName(PurchaseTaxPolicy policy);
QString toString(PurchaseTaxPolicy policy);

// Spreads the header discount (and, for a non-recoverable policy, the header tax) over the
// lines in proportion to their net values; one signed share per line, in line order.
std::vector<double> headerShares(const std::vector<PurchaseLineBase> &lines,
    const std::vector<double> &lineTaxAmounts, std::optional<PurchaseTaxPolicy> policy, double headerDiscount,
    double headerTax);
} // namespace purchase_tax_policy

} // namespace korvo::costing
