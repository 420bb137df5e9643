#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// Small helpers the outbox store's files share; not for use outside them.
namespace korvo::db::sync_support {

// The local table of an entity type whose ids are promoted, or none.
std::optional<QString> entityTableName(const QString &entityType);
// The payload's JSON object, or none when it is not valid JSON or not an object.
std::optional<nlohmann::ordered_json> decodeObject(const QString &payload);
// The same, with an empty object in place of none.
nlohmann::ordered_json decodeMap(const QString &payload);

} // namespace korvo::db::sync_support
