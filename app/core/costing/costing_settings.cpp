#include "core/costing/costing_settings.h"

#include "core/settings/preference_store.h"
#include "di/service_registry.h"

namespace korvo::costing {

namespace {
namespace costing_settings {
const CostingSettings *gRegistered = nullptr;
} // namespace costing_settings
} // namespace

CostingSettings::~CostingSettings() = default;

CostingMethod CostingSettings::costingMethod() const
{
    return costing_method::fromWire(
        korvo::di::sl().get<PreferenceStore>().getString(QStringLiteral("costing_method")));
}

std::optional<PurchaseTaxPolicy> CostingSettings::purchaseTaxPolicy() const
{
    return purchase_tax_policy::fromWire(
        korvo::di::sl().get<PreferenceStore>().getString(QStringLiteral("purchase_tax_policy")));
}

const CostingSettings &CostingSettings::instance()
{
    static const CostingSettings fallback;
    return costing_settings::gRegistered ? *costing_settings::gRegistered : fallback;
}

void CostingSettings::setInstance(const CostingSettings *settings)
{
    costing_settings::gRegistered = settings;
}

} // namespace korvo::costing
