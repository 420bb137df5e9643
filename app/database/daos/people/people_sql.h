#pragma once

#include "database/layer/sql_value.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace korvo::db::people_sql {

// Escape character of the LIKE patterns below; statements say ESCAPE '\'.
inline constexpr QLatin1StringView kLikeEscape { "ESCAPE '\\'" };

// "%text%" with the wildcards and the escape character of the text taken literally.
QString containsPattern(const QString &text);

// "?,?,?" for an IN list of `count` values.
QString placeholders(qsizetype count);

// Most values one IN list binds, so a long list never meets SQLite's limit on parameters.
inline constexpr qsizetype kInListChunk = 500;

// Calls `fn(first, last)` for consecutive slices of at most kInListChunk values.
template <typename List, typename Fn> void forEachChunk(const List &values, Fn &&fn)
{
    const qsizetype size = static_cast<qsizetype>(values.size());
    for (qsizetype start = 0; start < size; start += kInListChunk) {
        fn(values.begin() + start, values.begin() + std::min(size, start + kInListChunk));
    }
}

// A stored date-time as the bound value of a statement (whole seconds).
SqlValue dateTimeValue(const QDateTime &moment);

// The local calendar day of a moment, as stored columns compare it: from its midnight to the
// last whole second before the next midnight (a calendar day, so a daylight-saving change
// gives 23 or 25 hours).
struct LocalDay {
    QDateTime first;
    QDateTime last;
};
LocalDay localDay(const QDateTime &moment);

// A read that the keys promise to give at most one row: more is a broken table, not a choice.
template <typename Row> std::optional<Row> singleOrNone(std::vector<Row> rows, const char *what)
{
    if (rows.size() > 1) {
        throw std::runtime_error(
            std::string(what) + ": expected at most one row, found " + std::to_string(rows.size()));
    }
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

} // namespace korvo::db::people_sql
