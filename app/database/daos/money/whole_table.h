#pragma once

#include "database/connection/database.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvo::db::whole_table {

// A watch of every row of one table, in table order: the first list at once, then a fresh
// one after each commit that touches the table.
template <typename TableT>
std::shared_ptr<QObject> watchAll(Database &db, const TableT &table, QObject *context,
    std::function<void(std::vector<typename TableT::Row>)> onResult)
{
    using Rows = std::vector<typename TableT::Row>;
    return db.watch<Rows>(
        { table.actualTableName() }, [&table](Connection &c) { return table.select(c); }, context,
        std::move(onResult));
}

// The first row of a result, when there is one.
template <typename Row> std::optional<Row> first(std::vector<Row> rows)
{
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

// Deletes the row with the key of `row` (tables keyed by an integer `id`).
template <typename TableT>
int deleteEntry(Connection &c, const TableT &table, const typename TableT::Row &row)
{
    return table.deleteWhere(c, QStringLiteral("id = ?"), { row.id });
}

} // namespace korvo::db::whole_table
