#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace korvo::db {

// A raw SQLite value: NULL, INTEGER, REAL or TEXT. No blobs are stored by this program.
using SqlValue = std::variant<std::monostate, qint64, double, QString>;

inline bool isNull(const SqlValue &v)
{
    return std::holds_alternative<std::monostate>(v);
}

// An SQL expression written into a statement in place of a bound value, for writes that
// compute a column inside the statement (a stored balance plus an amount). Its values are
// still bound: `sql` holds "?" placeholders filled from `args` in order.
struct SqlExpression {
    QString sql;
    std::vector<SqlValue> args;

    bool operator==(const SqlExpression &) const = default;
};

// What a column map holds for one column: a plain value (possibly NULL) or an expression.
using BoundValue = std::variant<SqlValue, SqlExpression>;

struct ColumnEntry {
    QString name;
    BoundValue value;

    bool operator==(const ColumnEntry &) const = default;
};

// SQL column name to the value written, in table order.
using ColumnMap = std::vector<ColumnEntry>;

} // namespace korvo::db
