#pragma once

#include "database/connection/connection.h"
#include "database/connection/result_row.h"
#include "database/layer/row_generic.h"

#include <memory>
#include <sqlite3.h>
#include <vector>

namespace korvo::db {

class Database;

// A column of one table object: its declaration and the (aliased) name of its table.
struct Column {
    const ColumnInfo *info = nullptr;
    QString tableName;

    const QString &sqlName() const { return info->sqlName; }
    const QString &fieldName() const { return info->fieldName; }
    // "table"."column", as statements name it.
    QString qualifiedName() const { return quoteIdentifier(tableName) + QLatin1Char('.') + info->quotedName; }
    bool operator==(const Column &o) const { return info == o.info && tableName == o.tableName; }
};

enum class InsertMode { Plain, Replace };

namespace table_detail {
enum StatementKind { InsertPlain = 1, InsertReplace, Upsert, ReplaceByKey };

struct Mask {
    quint64 words[2] = { 0, 0 };
    void set(int i) { words[i / 64] |= (quint64(1) << (i % 64)); }
    bool test(int i) const { return (words[i / 64] >> (i % 64)) & 1U; }
};
constexpr int kRowidBit = 127;
} // namespace table_detail

// The generic table object. Every declared table derives from it (through the declaration
// macro), adding one getter per column. The members that walk the columns are defined in
// table_impl.h and compiled once per table (KORVO_TABLE_JSON): defined here, in the class,
// they would be inline, and g++ compiles inline members again in every file that calls them.
template <typename RowT, typename CompanionT> class Table {
public:
    using Row = RowT;
    using Companion = CompanionT;
    using Schema = typename Row::Schema;

    explicit Table(Database *attachedDatabase = nullptr, QString alias = {})
        : m_database(attachedDatabase)
        , m_alias(std::move(alias))
    {
        const TableInfo &i = info();
        m_columns.reserve(i.columns.size());
        for (const ColumnInfo &c : i.columns) {
            m_columns.push_back(Column { &c, aliasedName() });
        }
    }

    static const TableInfo &info() { return Schema::info(); }
    Database *attachedDatabase() const { return m_database; }
    const QString &actualTableName() const { return info().sqlName; }
    const QString &aliasedName() const { return m_alias.isEmpty() ? info().sqlName : m_alias; }
    const std::vector<Column> &columns() const { return m_columns; }
    const Column &column(int i) const { return m_columns[static_cast<size_t>(i)]; }
    std::vector<Column> primaryKey() const
    {
        std::vector<Column> key;
        for (int i : info().primaryKey) {
            key.push_back(column(i));
        }
        return key;
    }
    const QString &createTableSql() const { return info().createSql; }
    // FROM clause item: the table, under its alias when it has one.
    QString fromClause() const
    {
        return m_alias.isEmpty() ? info().quotedName
                                 : QString(info().quotedName + QLatin1Char(' ') + quoteIdentifier(m_alias));
    }
    // "alias"."col" AS "alias.col", ... for reading a join with `map(row, aliasedName())`.
    QString prefixedColumns() const
    {
        QString out;
        for (const Column &c : m_columns) {
            if (!out.isEmpty()) {
                out += QStringLiteral(", ");
            }
            out += c.qualifiedName() + QStringLiteral(" AS ")
                + quoteIdentifier(QString(aliasedName() + QLatin1Char('.') + c.sqlName()));
        }
        return out;
    }

    bool operator==(const Table &o) const { return aliasedName() == o.aliasedName(); }

    VerificationResult validateIntegrity(const Companion &cs, bool isInserting = false) const;
    VerificationResult validateIntegrity(const Row &row, bool isInserting = false) const;

    // A result row into a row object; with a prefix each column is read under "prefix.column".
    Row map(const ResultRow &result, const QString &tablePrefix = {}) const;

    // Reads every row of a running statement, finding each column by label once.
    std::vector<Row> readAll(Statement &st, const QString &tablePrefix = {}) const;

    // SELECT * FROM the table, followed by `tail` (WHERE / ORDER BY ...).
    std::vector<Row> select(
        Connection &c, const QString &tail = {}, const std::vector<SqlValue> &args = {}) const;

    // Inserts and returns SQLite's row id of the new row (the key for an INTEGER key).
    qint64 insert(Connection &c, const Companion &cs, InsertMode mode = InsertMode::Plain) const;
    qint64 insert(Connection &c, const Row &row, InsertMode mode = InsertMode::Plain) const;

    // Inserts; on a clash of the key the stored row takes the present columns of `cs` (or of
    // `onConflict` when given) and keeps the rest.
    void insertOrUpdate(Connection &c, const Companion &cs, const Companion *onConflict = nullptr) const;
    void insertOrUpdate(Connection &c, const Row &row) const;

    // UPDATE with the present columns of `cs`; `where` is SQL text with "?" bound from `args`.
    // Nothing present: nothing written, 0 rows.
    int update(Connection &c, const Companion &cs, const QString &where = {},
        const std::vector<SqlValue> &args = {}) const;

    // Writes every column of the row to the stored row with the same key (NULLs included);
    // true when a row was found.
    bool replace(Connection &c, const Row &row) const;

    int deleteWhere(Connection &c, const QString &where, const std::vector<SqlValue> &args = {}) const;

    // "k1" = ? AND "k2" = ?
    QString keyCondition() const;

private:
    [[noreturn]] static void throwNullRead(const ColumnInfo &c);

    template <typename X> void check(const X &object, bool isInserting) const;

    template <typename T> static void bindValue(Statement &st, int &index, const Value<T> &v);

    void writeInsert(Connection &c, const Companion &cs, int kind, const Companion *onConflict) const;

    QString insertSql(
        const table_detail::Mask &mask, int kind, const Companion *cs, const Companion *onConflict) const;

    Database *m_database;
    QString m_alias;
    std::vector<Column> m_columns;
};

} // namespace korvo::db
