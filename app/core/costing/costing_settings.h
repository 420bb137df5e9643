#pragma once

#include "core/costing/costing_method.h"

#include <optional>

namespace korvo {
class PreferenceStore;
}

namespace korvo::costing {

// The company's costing options as the invoice settings keep them ("costing_method",
// "purchase_tax_policy"), as plain values: read on the UI thread, handed to the work that
// costs a document.
struct CostingSettings {
    CostingMethod costingMethod = CostingMethod::lastPurchase;
    std::optional<PurchaseTaxPolicy> purchaseTaxPolicy;

    static CostingSettings read(const PreferenceStore &store);

    bool operator==(const CostingSettings &) const = default;
};

} // namespace korvo::costing
