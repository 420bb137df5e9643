#pragma once

#include "core/connectivity/sync_pass_services.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace korvo {
class ApiClient;
class PermissionService;
class PreferenceStore;
} // namespace korvo

namespace korvo::db {
class AppDatabase;
} // namespace korvo::db

namespace korvo::sync {

class SyncStrategy;

// What the refresh reaches besides the API; each may be missing.
struct PermissionSyncServices {
    // The sync mode's strategy; none acts as hybrid.
    std::function<std::shared_ptr<const SyncStrategy>()> strategy;
    // Reloads the warehouses, vaults and vans the user may use.
    std::function<QCoro::Task<void>()> refreshAccessScope;
};

// Replaces the signed-in user's permission codes, administrator flag and role row with the
// server's ("/auth/my-permissions"), and refreshes the access scope when the rights changed.
// Never fails: every failure is logged.
class PermissionSyncService : public connectivity::PermissionsRefresh {
public:
    using Services = PermissionSyncServices;

    PermissionSyncService(ApiClient &client, PreferenceStore &store, PermissionService &permissions,
        db::AppDatabase &database, Services services);

    QCoro::Task<void> syncFromServer() override;

    // Null or absent reads false; an integer is true unless 0; a text is true for "1" or
    // "true" in any case.
    static bool flag(const nlohmann::ordered_json &value);

private:
    ApiClient &m_client;
    PreferenceStore &m_store;
    PermissionService &m_permissions;
    db::AppDatabase &m_db;
    Services m_services;
};

} // namespace korvo::sync
