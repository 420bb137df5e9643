#pragma once

// Statements the catalogue's data-access objects share: rows by a list of values, the
// whole-row rewrite of a change set, upserts that answer the row id, pulled deltas and
// local negative ids. Included by their source files only.

#include "core/utils/number_clamp.h"
#include "database/connection/connection.h"
#include "database/daos/in_list.h"
#include "database/layer/table.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

namespace korvo::db::catalog_dao_support {

// Rows whose `column` is one of `values`; an empty list answers at once without a query.
template <typename TableT, typename List>
std::vector<typename TableT::Row> selectIn(
    Connection &c, const TableT &table, const QString &column, const List &values)
{
    std::vector<typename TableT::Row> rows;
    in_list::forEachChunk(values, [&](const QString &marks, const std::vector<SqlValue> &args) {
        auto part = table.select(c,
            QString(QStringLiteral("WHERE ") + column + QStringLiteral(" IN (") + marks + QLatin1Char(')')),
            args);
        std::move(part.begin(), part.end(), std::back_inserter(rows));
    });
    return rows;
}

template <typename TableT> std::optional<typename TableT::Row> first(std::vector<typename TableT::Row> rows)
{
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

// The values of the key columns a change set carries, in key order; nothing when one is
// missing or not a plain value.
template <typename Companion> std::optional<std::vector<SqlValue>> keyValues(const Companion &cs)
{
    const TableInfo &info = Companion::Schema::info();
    const ColumnMap columns = cs.toColumns();
    std::vector<SqlValue> key;
    for (int k : info.primaryKey) {
        const QString &name = info.columns[static_cast<size_t>(k)].sqlName;
        const auto it = std::find_if(
            columns.begin(), columns.end(), [&](const ColumnEntry &e) { return e.name == name; });
        if (it == columns.end() || !std::holds_alternative<SqlValue>(it->value)) {
            return std::nullopt;
        }
        const SqlValue &v = std::get<SqlValue>(it->value);
        if (isNull(v)) {
            return std::nullopt;
        }
        key.push_back(v);
    }
    return key;
}

// Rewrites the row with the change set's key: given columns are written, a column left out
// that has a default takes that default, the others keep their values. True when a row
// was changed.
template <typename TableT>
bool replaceGiven(Connection &c, const TableT &table, typename TableT::Companion cs)
{
    const auto key = keyValues(cs);
    if (!key) {
        return false;
    }
    const TableInfo &info = TableT::info();
    forEachMember(cs, [&](auto i, auto &v) {
        using V = std::decay_t<decltype(v)>;
        const ColumnInfo &col = info.columns[i.value];
        if (col.isKey) {
            v = V::absent();
        } else if (!v.present() && !col.defaultExpression.isEmpty()) {
            v = V::expression(sql(col.defaultExpression));
        }
    });
    return table.update(c, cs, table.keyCondition(), *key) > 0;
}

// Writes a list in one transaction (a savepoint inside the caller's); an empty list does
// nothing, a failing row undoes the whole list.
template <typename TableT>
void insertAll(Connection &c, const TableT &table, const std::vector<typename TableT::Companion> &rows,
    InsertMode mode = InsertMode::Plain)
{
    if (rows.empty()) {
        return;
    }
    c.transaction([&] {
        for (const auto &row : rows) {
            table.insert(c, row, mode);
        }
    });
}

// Insert, or on an existing key update the given columns; answers SQLite's row id of the row.
template <typename TableT>
qint64 upsert(Connection &c, const TableT &table, const typename TableT::Companion &cs)
{
    table.insertOrUpdate(c, cs);
    const auto key = keyValues(cs);
    if (!key) {
        return c.lastInsertRowId();
    }
    const SqlValue rowid = c.scalar(QStringLiteral("SELECT rowid FROM ") + TableT::info().quotedName
            + QStringLiteral(" WHERE ") + table.keyCondition(),
        *key);
    return std::holds_alternative<qint64>(rowid) ? std::get<qint64>(rowid) : c.lastInsertRowId();
}

// Pulled changes of a table with one text key, in one transaction: every change set whose
// key is not held back replaces its row whole, then every reported deletion not held back
// is carried out.
template <typename TableT>
void applyDelta(Connection &c, const TableT &table, const QStringList &deleted, const QSet<QString> &held,
    const std::vector<typename TableT::Companion> &changes)
{
    auto heldBack = [&](const SqlValue &key) {
        const QString *text = std::get_if<QString>(&key);
        return text && held.contains(*text);
    };
    c.transaction([&] {
        for (const auto &cs : changes) {
            const auto key = keyValues(cs);
            if (key && heldBack(key->front())) {
                continue;
            }
            table.insert(c, cs, InsertMode::Replace);
        }
        for (const QString &key : deleted) {
            if (!held.contains(key)) {
                table.deleteWhere(c, table.keyCondition(), { key });
            }
        }
    });
}

// The next id for a row made on this device in a table whose device rows count down from -1.
inline qint64 nextNegativeId(Connection &c, const QString &minIdSql)
{
    const SqlValue v = c.scalar(minIdSql);
    qint64 min = 0;
    if (const auto *i = std::get_if<qint64>(&v)) {
        min = *i;
    } else if (const auto *d = std::get_if<double>(&v)) {
        min = clampToInteger<qint64>(std::floor(*d));
    }
    // At the very end of the range there is no id left below; the insert is refused instead.
    return min < 0 ? (min == std::numeric_limits<qint64>::min() ? min : min - 1) : -1;
}

} // namespace korvo::db::catalog_dao_support
