#pragma once

#include "database/layer/column_spec.h"

#include <QString>
#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace korvo::db {

// A column as the runtime machinery uses it: the declaration plus its prepared SQL texts.
struct ColumnInfo {
    ColumnSpec spec;
    QString sqlName;
    QString fieldName;
    QString quotedName; // "sql_name"
    QString defaultExpression; // the SQL text of the default, empty without one
    QString definition; // "sql_name" TYPE NULL|NOT NULL [DEFAULT x] [constraint]
    bool requiredOnInsert = false;
    bool isKey = false;

    SqlType type() const { return spec.type; }
    bool nullable() const { return spec.nullable; }
};

// Everything about one table that does not depend on an alias or a database object.
struct TableInfo {
    QString sqlName;
    QString quotedName;
    QString rowClassName;
    QString companionClassName;
    std::vector<ColumnInfo> columns;
    std::vector<int> primaryKey;
    bool hasRowidField = false; // the key is not a lone INTEGER column
    QString createSql;

    int indexOfSqlName(QStringView name) const;
    int indexOfField(QStringView name) const;
    // "ALTER TABLE "t" ADD COLUMN <definition>;" for the upgrade ladder.
    QString addColumnSql(int column) const;

    static TableInfo build(std::string_view sqlName, std::string_view rowClass,
        std::string_view companionClass, std::span<const ColumnSpec> columns,
        std::span<const std::string_view> key);
};

// SQL text of a column's SQL type, of a declaration's default and of a whole definition.
QString sqlTypeName(SqlType type);
QString quoteIdentifier(QStringView name);

// Compile-time rules of the declarations.
template <typename... Names> constexpr auto keyList(Names... names)
{
    return std::array<std::string_view, sizeof...(Names)> { std::string_view(names)... };
}

template <size_t N, size_t K>
constexpr bool isRequiredOnInsert(
    const ColumnSpec (&columns)[N], const std::array<std::string_view, K> &key, size_t i)
{
    const ColumnSpec &c = columns[i];
    if (c.nullable || c.hasSqlDefault() || c.uuidDefault || c.autoIncrement) {
        return false;
    }
    // SQLite fills a lone INTEGER key that is left out.
    if (K == 1 && key[0] == c.sqlName && c.type == SqlType::Integer) {
        return false;
    }
    return true;
}

template <size_t N, size_t K>
constexpr int countRequired(const ColumnSpec (&columns)[N], const std::array<std::string_view, K> &key)
{
    int n = 0;
    for (size_t i = 0; i < N; ++i) {
        n += isRequiredOnInsert(columns, key, i) ? 1 : 0;
    }
    return n;
}

template <int Count, size_t N, size_t K>
constexpr std::array<int, Count> requiredIndices(
    const ColumnSpec (&columns)[N], const std::array<std::string_view, K> &key)
{
    std::array<int, Count> out {};
    int j = 0;
    for (size_t i = 0; i < N; ++i) {
        if (isRequiredOnInsert(columns, key, i)) {
            out[static_cast<size_t>(j++)] = static_cast<int>(i);
        }
    }
    return out;
}

template <size_t N> constexpr int fieldIndex(const ColumnSpec (&columns)[N], std::string_view field)
{
    for (size_t i = 0; i < N; ++i) {
        if (columns[i].fieldName == field) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace korvo::db
