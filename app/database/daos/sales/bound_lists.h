#pragma once

#include "database/layer/sql_value.h"

#include <QSet>
#include <QString>

#include <algorithm>
#include <vector>

namespace korvo::db::bound_lists {

// SQLite caps the parameters of one statement, so long id lists are read in slices.
inline constexpr int kSliceSize = 500;

// "?, ?, ?" for `count` parameters.
inline QString placeholders(int count)
{
    QString out;
    out.reserve(count * 3);
    for (int i = 0; i < count; ++i) {
        out += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    }
    return out;
}

// Calls `fn(placeholders, args)` once per slice of the distinct values.
template<typename T, typename F>
void forEachSlice(const QSet<T> &values, F &&fn)
{
    std::vector<SqlValue> all;
    all.reserve(static_cast<size_t>(values.size()));
    for (const T &v : values) {
        all.emplace_back(v);
    }
    for (size_t start = 0; start < all.size(); start += kSliceSize) {
        const size_t end = std::min(all.size(), start + kSliceSize);
        std::vector<SqlValue> args(all.begin() + static_cast<std::ptrdiff_t>(start),
                                   all.begin() + static_cast<std::ptrdiff_t>(end));
        fn(placeholders(static_cast<int>(end - start)), args);
    }
}

} // namespace korvo::db::bound_lists
