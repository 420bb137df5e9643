#pragma once

#include "database/connection/sql_value.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace korvo::db::people_sql {

// Escape character of the LIKE patterns below; statements say ESCAPE '\'.
inline constexpr QLatin1StringView kLikeEscape { "ESCAPE '\\'" };

// "%text%" with the wildcards and the escape character of the text taken literally.
QString containsPattern(const QString &text);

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
