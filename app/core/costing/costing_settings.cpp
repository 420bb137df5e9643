#include "core/costing/costing_settings.h"

#include "core/settings/preference_store.h"

namespace korvo::costing {

CostingSettings CostingSettings::read(const PreferenceStore &store)
{
    CostingSettings settings;
    settings.costingMethod = costing_method::fromWire(store.getString(QStringLiteral("costing_method")));
    settings.purchaseTaxPolicy
        = purchase_tax_policy::fromWire(store.getString(QStringLiteral("purchase_tax_policy")));
    return settings;
}

} // namespace korvo::costing
