#include "core/costing/costing_environment.h"

#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "database/daos/sync/sync_hooks.h"

namespace korvo::costing {

bool ownsVariancesUnder(const db::SyncStrategy *strategy)
{
    return !strategy || strategy->isOfflineOnly();
}

PermissionCheck sessionPermissions(const PreferenceStore &store)
{
    return PermissionService::snapshotOf(store);
}

} // namespace korvo::costing
