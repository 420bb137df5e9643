#pragma once

#include "core/costing/costing_method.h"

#include <optional>

namespace korvo::costing {

// The company's costing options as the invoice settings keep them ("costing_method",
// "purchase_tax_policy"). The invoice settings service registers itself when it lands; until
// then the preference store answers.
class CostingSettings {
public:
    virtual ~CostingSettings();
    virtual CostingMethod costingMethod() const;
    virtual std::optional<PurchaseTaxPolicy> purchaseTaxPolicy() const;

    static const CostingSettings &instance();
    static void setInstance(const CostingSettings *settings);
};

} // namespace korvo::costing
