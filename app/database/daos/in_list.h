#pragma once

#include "database/connection/sql_value.h"

#include <QString>
#include <algorithm>
#include <cstddef>
#include <vector>

namespace korvo::db::in_list {

// SQLite caps the parameters of one statement, so long value lists are bound in chunks.
inline constexpr qsizetype kChunkSize = 500;

// "?, ?, ?" for `count` parameters.
inline QString placeholders(qsizetype count)
{
    QString out;
    out.reserve(count * 3);
    for (qsizetype i = 0; i < count; ++i) {
        out += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    }
    return out;
}

// `count` copies of `group` joined by ", ": the rows of a multi-row VALUES list, "(?, 0), (?, 0)".
inline QString repeated(qsizetype count, QStringView group)
{
    QString out;
    out.reserve(count * (group.size() + 2));
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0) {
            out += QStringLiteral(", ");
        }
        out += group;
    }
    return out;
}

// Calls `fn(placeholders, args)` once per chunk of `values`, in their iteration order; an empty
// list makes no call.
template <typename List, typename F> void forEachChunk(const List &values, F &&fn)
{
    std::vector<SqlValue> all;
    all.reserve(static_cast<size_t>(values.size()));
    for (const auto &v : values) {
        all.emplace_back(v);
    }
    const auto chunk = static_cast<size_t>(kChunkSize);
    for (size_t start = 0; start < all.size(); start += chunk) {
        const size_t end = std::min(all.size(), start + chunk);
        std::vector<SqlValue> args(
            all.begin() + static_cast<std::ptrdiff_t>(start), all.begin() + static_cast<std::ptrdiff_t>(end));
        fn(placeholders(static_cast<qsizetype>(end - start)), args);
    }
}

} // namespace korvo::db::in_list
