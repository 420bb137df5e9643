#include "core/costing/costing_method.h"

#include <cmath>

namespace korvo::costing {

namespace costing_method {

CostingMethod fromWire(const std::optional<QString> &text)
{
    if (text) {
        for (CostingMethod m :
            { CostingMethod::lastPurchase, CostingMethod::weightedAverage, CostingMethod::fifo }) {
            if (*text == wireName(m)) {
                return m;
            }
        }
    }
    return CostingMethod::lastPurchase;
}

QLatin1StringView wireName(CostingMethod method)
{
    switch (method) {
    case CostingMethod::weightedAverage:
        return QLatin1StringView("weighted_average");
    case CostingMethod::fifo:
        return QLatin1StringView("fifo");
    case CostingMethod::lastPurchase:
        break;
    }
    return QLatin1StringView("last_purchase");
}

QLatin1StringView labelKey(CostingMethod method)
{
    switch (method) {
    case CostingMethod::weightedAverage:
        return QLatin1StringView("costing_weighted_average");
    case CostingMethod::fifo:
        return QLatin1StringView("costing_fifo");
    case CostingMethod::lastPurchase:
        break;
    }
    return QLatin1StringView("costing_last_purchase");
}

QString descriptionKey(CostingMethod method)
{
    return QString(labelKey(method) + QLatin1StringView("_desc"));
}

QString toString(CostingMethod method)
{
    switch (method) {
    case CostingMethod::weightedAverage:
        return QStringLiteral("CostingMethod.weightedAverage");
    case CostingMethod::fifo:
        return QStringLiteral("CostingMethod.fifo");
    case CostingMethod::lastPurchase:
        break;
    }
    return QStringLiteral("CostingMethod.lastPurchase");
}

} // namespace costing_method

namespace purchase_tax_policy {

std::optional<PurchaseTaxPolicy> fromWire(const std::optional<QString> &text)
{
    if (!text) {
        return std::nullopt;
    }
    for (PurchaseTaxPolicy p : { PurchaseTaxPolicy::recoverable, PurchaseTaxPolicy::nonRecoverable }) {
        if (*text == wireName(p)) {
            return p;
        }
    }
    return std::nullopt;
}

QLatin1StringView wireName(PurchaseTaxPolicy policy)
{
    return policy == PurchaseTaxPolicy::nonRecoverable ? QLatin1StringView("non_recoverable")
                                                       : QLatin1StringView("recoverable");
}

QString toString(PurchaseTaxPolicy policy)
{
    return policy == PurchaseTaxPolicy::nonRecoverable ? QStringLiteral("PurchaseTaxPolicy.nonRecoverable")
                                                       : QStringLiteral("PurchaseTaxPolicy.recoverable");
}

std::vector<double> headerShares(const std::vector<PurchaseLineBase> &lines,
    const std::vector<double> &lineTaxAmounts, std::optional<PurchaseTaxPolicy> policy, double headerDiscount,
    double headerTax)
{
    std::vector<double> bases;
    bases.reserve(lines.size());
    double total = 0.0;
    for (const PurchaseLineBase &line : lines) {
        const double base = std::max(0.0, line.unitPrice * line.quantity - line.discountAmount);
        bases.push_back(base);
        total += base;
    }
    std::vector<double> shares(lines.size(), 0.0);
    if (total <= 0.0) {
        return shares;
    }
    const double tax = policy == PurchaseTaxPolicy::nonRecoverable ? headerTax : 0.0;
    double lineTaxSum = 0.0;
    for (double t : lineTaxAmounts) {
        lineTaxSum += t;
    }
    // The lines' own amounts are trusted only when they add up to the header tax.
    const bool spread = std::fabs(lineTaxSum - tax) > 0.01;
    for (size_t i = 0; i < lines.size(); ++i) {
        const double own = i < lineTaxAmounts.size() ? lineTaxAmounts[i] : 0.0;
        const double taxPart = spread ? bases[i] * tax / total : own;
        shares[i] = taxPart - bases[i] * headerDiscount / total;
    }
    return shares;
}

} // namespace purchase_tax_policy

} // namespace korvo::costing
