#pragma once

#include "database/layer/index_def.h"
#include "database/layer/table_macros.h"

#include <QLatin1StringView>

namespace korvo::db {

// A user bound to a warehouse they work in; at most one row per user is the default.
// The file also holds a `role` column that is not declared here: see `link_role` below.
#define KORVO_USER_WAREHOUSES_COLUMNS(X)                                                                     \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, NotNull, .references("REFERENCES users (id)"))                             \
    X(warehouseId, "warehouse_id", Integer, NotNull, .references("REFERENCES warehouses (id)"))              \
    X(isDefault, "is_default", Boolean, NotNull, .defaultFalse())                                            \
    X(createdAt, "created_at", DateTime, Nullable)

KORVO_TABLE(UserWarehousesTable, UserWarehouse, UserWarehousesCompanion, "user_warehouses",
    KORVO_USER_WAREHOUSES_COLUMNS)

// A user bound to a cash vault they work with.
#define KORVO_USER_CASH_VAULTS_COLUMNS(X)                                                                    \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, NotNull, .references("REFERENCES users (id)"))                             \
    X(cashVaultId, "cash_vault_id", Integer, NotNull, .references("REFERENCES cash_vaults (id)"))            \
    X(isDefault, "is_default", Boolean, NotNull, .defaultFalse())                                            \
    X(createdAt, "created_at", DateTime, Nullable)

KORVO_TABLE(UserCashVaultsTable, UserCashVault, UserCashVaultsCompanion, "user_cash_vaults",
    KORVO_USER_CASH_VAULTS_COLUMNS)

// The role of a user in a linked place lives in an undeclared `role` column that only raw SQL
// reads and writes, so typed rows, change sets and their text forms never carry it. The schema
// adds it right after creating the two tables; a row inserted through a change set takes the
// default (the first value of each list).
namespace link_role {
inline constexpr QLatin1StringView addToUserWarehousesSql {
    "ALTER TABLE user_warehouses ADD COLUMN role TEXT NOT NULL DEFAULT 'employee'"
};
inline constexpr QLatin1StringView addToUserCashVaultsSql {
    "ALTER TABLE user_cash_vaults ADD COLUMN role TEXT NOT NULL DEFAULT 'cashier'"
};

inline constexpr QLatin1StringView employee { "employee" };
inline constexpr QLatin1StringView supervisor { "supervisor" };
inline constexpr QLatin1StringView manager { "manager" };
inline constexpr QLatin1StringView cashier { "cashier" };
inline constexpr QLatin1StringView viewer { "viewer" };
} // namespace link_role

// The activity log of this device, one row per thing a user did. `uuid` is the row's identity
// towards the server. The SQL column `entity_name` is the field `entityLabel`; `details` holds
// a JSON object of at most 4,096 characters (see codecs/activity_details.h).
#define KORVO_USER_ACTIVITIES_COLUMNS(X)                                                                     \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(uuid, "uuid", Text, NotNull, .unique())                                                                \
    X(userId, "user_id", Integer, Nullable)                                                                  \
    X(userName, "user_name", Text, Nullable)                                                                 \
    X(action, "action", Text, NotNull)                                                                       \
    X(entityType, "entity_type", Text, Nullable)                                                             \
    X(recordId, "record_id", Text, Nullable)                                                                 \
    X(entityLabel, "entity_name", Text, Nullable)                                                            \
    X(details, "details", Text, Nullable)                                                                    \
    X(createdAt, "created_at", DateTime, NotNull)

KORVO_TABLE(UserActivitiesTable, UserActivity, UserActivitiesCompanion, "user_activities",
    KORVO_USER_ACTIVITIES_COLUMNS)

KORVO_INDEX(idxUserActivitiesEntityRecord, "idx_user_activities_entity_record",
    "CREATE INDEX idx_user_activities_entity_record ON user_activities (entity_type, record_id)")
KORVO_INDEX(idxUserActivitiesCreatedAt, "idx_user_activities_created_at",
    "CREATE INDEX idx_user_activities_created_at ON user_activities (created_at)")

} // namespace korvo::db
