#pragma once

#include "api_types.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace korvo::server::json_body {

// Deeper than any body of this API; copies and SQLite's JSON functions recurse per level.
constexpr int kMaxDepth = 64;

// Reads a request body; none, with the reason in `error`, when it is not JSON, nests deeper
// than kMaxDepth or holds a number too large to keep. Never recurses on the input.
std::optional<Json> read(const QByteArray &raw, QString *error = nullptr);

} // namespace korvo::server::json_body
