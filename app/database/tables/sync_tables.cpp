#include "database/tables/sync_tables.h"

#include "database/layer/row_json.h"

namespace korvo::db {

KORVO_TABLE_JSON(PendingSync)
KORVO_TABLE_JSON(SyncMetadataData)

namespace sync_tables_cpp {
std::optional<QString> text(const nlohmann::ordered_json &json, const char *key, bool nullable)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) {
        return nullable ? std::optional<QString>(QString()) : std::nullopt;
    }
    if (!it->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}
std::optional<qint64> integer(const nlohmann::ordered_json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number_integer()) {
        return std::nullopt;
    }
    return it->get<qint64>();
}
} // namespace sync_tables_cpp

std::optional<PendingSync> pendingSyncFromJson(const nlohmann::ordered_json &json)
{
    using sync_tables_cpp::integer;
    using sync_tables_cpp::text;
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto id = integer(json, "id");
    const auto entityType = text(json, "entityType", false);
    const auto localId = text(json, "localId", false);
    const auto operation = text(json, "operation", false);
    const auto payload = text(json, "payload", false);
    const auto endpoint = text(json, "endpoint", false);
    const auto httpMethod = text(json, "httpMethod", false);
    const auto status = text(json, "status", false);
    const auto retryCount = integer(json, "retryCount");
    const auto createdAt = integer(json, "createdAt");
    const auto updatedAt = integer(json, "updatedAt");
    if (!id || !entityType || !localId || !operation || !payload || !endpoint || !httpMethod || !status
        || !retryCount || !createdAt || !updatedAt) {
        return std::nullopt;
    }
    auto optionalText = [&](const char *key) -> std::optional<QString> {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_string()) {
            return std::nullopt;
        }
        return QString::fromStdString(it->get<std::string>());
    };
    return PendingSync {
        .id = *id,
        .entityType = *entityType,
        .localId = *localId,
        .serverId = optionalText("serverId"),
        .operation = *operation,
        .payload = *payload,
        .endpoint = *endpoint,
        .httpMethod = *httpMethod,
        .status = *status,
        .retryCount = *retryCount,
        .lastError = optionalText("lastError"),
        .createdAt = QDateTime::fromMSecsSinceEpoch(*createdAt),
        .updatedAt = QDateTime::fromMSecsSinceEpoch(*updatedAt),
    };
}

} // namespace korvo::db
