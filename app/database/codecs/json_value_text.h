#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace korvo::db {

// The text form of a JSON value read where a text is expected: a string as it stands, a
// real in its shortest form ("12.5", "3.0"), null as the empty text, anything else as
// compact JSON. Included by codec sources only.
QString jsonValueText(const nlohmann::ordered_json &value);

} // namespace korvo::db
