#pragma once

#include "database/layer/table_macros.h"

#include <optional>

namespace korvo::db {

// The outbox: one row per REST request that a local write still has to send. Ids only
// increase, so id order is queue order.
#define KORVO_PENDING_SYNCS_COLUMNS(X)                                                                       \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(entityType, "entity_type", Text, NotNull)                                                              \
    X(localId, "local_id", Text, NotNull)                                                                    \
    X(serverId, "server_id", Text, Nullable)                                                                 \
    X(operation, "operation", Text, NotNull)                                                                 \
    X(payload, "payload", Text, NotNull)                                                                     \
    X(endpoint, "endpoint", Text, NotNull)                                                                   \
    X(httpMethod, "http_method", Text, NotNull)                                                              \
    X(status, "status", Text, NotNull, .defaultSql("'pending'"))                                             \
    X(retryCount, "retry_count", Integer, NotNull, .defaultSql("0"))                                         \
    X(lastError, "last_error", Text, Nullable)                                                               \
    X(createdAt, "created_at", DateTime, NotNull)                                                            \
    X(updatedAt, "updated_at", DateTime, NotNull)

KORVO_TABLE(
    PendingSyncsTable, PendingSync, PendingSyncsCompanion, "pending_syncs", KORVO_PENDING_SYNCS_COLUMNS)

// Reads the JSON form that `toJson` writes (the sync failure report carries rows this way).
// Nothing when a required key is missing or of the wrong kind.
std::optional<PendingSync> pendingSyncFromJson(const nlohmann::ordered_json &json);

// Pull watermarks and change stamps, one row per pulled list, plus marker rows.
#define KORVO_SYNC_METADATA_COLUMNS(X)                                                                       \
    X(entityType, "entity_type", Text, NotNull)                                                              \
    X(lastSyncedAt, "last_synced_at", DateTime, NotNull)                                                     \
    X(syncVersion, "sync_version", Integer, NotNull, .defaultSql("0"))

KORVO_TABLE(SyncMetadataTable, SyncMetadataData, SyncMetadataCompanion, "sync_metadata",
    KORVO_SYNC_METADATA_COLUMNS, "entity_type")

} // namespace korvo::db
