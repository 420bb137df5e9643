#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace korvo::db {

// `user_activities.details`: the longest JSON text a row keeps, in UTF-16 code units.
inline constexpr int activityDetailsMaxLength = 4096;

// The details text of an activity: the JSON object as text; no value when it is not an object,
// has no key, or its text is longer than `activityDetailsMaxLength` (the row is still written).
// Members that carry secrets (passwords, PINs, tokens, keys), at any depth, never reach the row.
std::optional<QString> activityDetailsText(const nlohmann::ordered_json &details);

} // namespace korvo::db
