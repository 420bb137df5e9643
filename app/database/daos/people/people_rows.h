#pragma once

#include "database/app_database.h"
#include "database/daos/people/people_sql.h"
#include "database/layer/field_codec.h"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace korvo::db::people_rows {

// The row with that integer id; the key allows no second one.
template <typename TableT>
std::optional<typename TableT::Row> byId(Connection &c, const TableT &table, qint64 id, const char *what)
{
    return people_sql::singleOrNone(table.select(c, QStringLiteral("WHERE id = ? LIMIT 1"), { id }), what);
}

template <typename TableT> int deleteById(Connection &c, const TableT &table, qint64 id)
{
    return table.deleteWhere(c, QStringLiteral("id = ?"), { id });
}

// Inserts, or writes the present columns into the row with the change set's `id`; the row's
// SQLite row id (its id for an integer key). An upsert that updates leaves SQLite's last insert
// id alone, so a given id is looked up rather than trusted to it.
template <typename TableT>
qint64 upsertRowId(Connection &c, const TableT &table, const typename TableT::Companion &cs)
{
    table.insertOrUpdate(c, cs);
    if (!cs.id.hasValue()) {
        return c.lastInsertRowId();
    }
    const SqlValue rowid = c.scalar(
        QStringLiteral("SELECT rowid FROM ") + table.info().quotedName + QStringLiteral(" WHERE id = ?"),
        { FieldCodec<std::decay_t<decltype(cs.id.value())>>::toSql(cs.id.value()) });
    return std::get<qint64>(rowid);
}

// SUM of a REAL column over the rows matching `where`; 0.0 when none. `column` comes from the
// program's declarations, never from data.
template <typename TableT>
double realSum(Connection &c, const TableT &table, const QString &column, const QString &where,
    const std::vector<SqlValue> &args)
{
    const SqlValue sum = c.scalar(QStringLiteral("SELECT TOTAL(") + column + QStringLiteral(") FROM ")
            + table.info().quotedName + QStringLiteral(" WHERE ") + where,
        args);
    const double *value = std::get_if<double>(&sum);
    return value ? *value : 0.0;
}

// Rows of the table (with an optional ORDER BY tail) at once and after every commit that touches it.
template <typename TableT>
std::shared_ptr<QObject> watchRows(AppDatabase &db, const TableT &table, const QString &tail,
    QObject *context, std::function<void(std::vector<typename TableT::Row>)> onResult)
{
    using Rows = std::vector<typename TableT::Row>;
    return db.watch<Rows>(
        { table.actualTableName() }, [&table, tail](Connection &c) { return table.select(c, tail); }, context,
        std::move(onResult));
}

} // namespace korvo::db::people_rows
