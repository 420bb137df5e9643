#include "core/costing/costing_environment.h"

#include "core/settings/preference_store.h"
#include "di/service_registry.h"

#include <QStringList>
#include <QVariant>

namespace korvo::costing {

namespace {
namespace costing_environment {
const CostingEnvironment *gRegistered = nullptr;
} // namespace costing_environment
} // namespace

CostingEnvironment::~CostingEnvironment() = default;

bool CostingEnvironment::hasPermission(const QString &code) const
{
    const PreferenceStore &store = korvo::di::sl().get<PreferenceStore>();
    if (store.getBool(QStringLiteral("isAdmin")).value_or(false)) {
        return true;
    }
    const auto permissions = store.read(QStringLiteral("permissions"));
    return permissions && permissions->toStringList().contains(code);
}

bool CostingEnvironment::ownsVariances() const
{
    return true;
}

const CostingEnvironment &CostingEnvironment::instance()
{
    static const CostingEnvironment fallback;
    return costing_environment::gRegistered ? *costing_environment::gRegistered : fallback;
}

void CostingEnvironment::setInstance(const CostingEnvironment *environment)
{
    costing_environment::gRegistered = environment;
}

} // namespace korvo::costing
