#pragma once

#include <QDateTime>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace korvo::wire_dates {

// A record time from the server's JSON: an ISO 8601 date or date-time text ("T" or a space
// between date and time, optional fraction, optional "Z" or numeric offset). With a zone it
// is a UTC instant; without one, a local date-time with those fields. Anything else (another
// JSON type, an unreadable text): none.
std::optional<QDateTime> parseWireInstant(const nlohmann::ordered_json &value);

// A business date or time: read as above, then a UTC value keeps its fields as local time, so
// a day sent as midnight UTC stays that calendar day in every time zone.
std::optional<QDateTime> parseWireBusinessDate(const nlohmann::ordered_json &value);

// The text forms of the two readings (what the JSON readers call).
std::optional<QDateTime> parseWireInstantText(const QString &text);

} // namespace korvo::wire_dates
