#pragma once

#include "api_types.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace korvo::server::json_body {

// Deeper than any body of this API; copies and SQLite's JSON functions recurse per level.
constexpr int kMaxDepth = 64;

// Reads a request body; none, with the reason in `error`, when it is not JSON (a number too
// large for a double, such as 1e400, counts as malformed) or nests deeper than kMaxDepth.
// Never recurses on the input.
std::optional<Json> read(const QByteArray &raw, QString *error = nullptr);

} // namespace korvo::server::json_body
