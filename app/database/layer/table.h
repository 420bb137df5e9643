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
// macro), adding one getter per column.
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

    VerificationResult validateIntegrity(const Companion &cs, bool isInserting = false) const
    {
        return generic::validateCompanion(cs, isInserting);
    }
    VerificationResult validateIntegrity(const Row &row, bool isInserting = false) const
    {
        return generic::validateRow(row, isInserting);
    }

    // A result row into a row object; with a prefix each column is read under "prefix.column".
    Row map(const ResultRow &result, const QString &tablePrefix = {}) const
    {
        const TableInfo &ti = info();
        Row row;
        forEachMember(row, [&](auto i, auto &field) {
            using F = std::decay_t<decltype(field)>;
            const ColumnInfo &c = ti.columns[i.value];
            const SqlValue *v = result.find(
                tablePrefix.isEmpty() ? c.sqlName : QString(tablePrefix + QLatin1Char('.') + c.sqlName));
            if (!v || isNull(*v)) {
                if constexpr (IsOptional<F>::value) {
                    field = std::nullopt;
                } else {
                    throwNullRead(c);
                }
            } else {
                field = FieldCodec<F>::fromSql(*v);
            }
        });
        return row;
    }

    // Reads every row of a running statement, finding each column by label once.
    std::vector<Row> readAll(Statement &st, const QString &tablePrefix = {}) const
    {
        const TableInfo &ti = info();
        sqlite3_stmt *stmt = st.handle();
        const int n = sqlite3_column_count(stmt);
        std::vector<int> at(ti.columns.size(), -1);
        for (size_t c = 0; c < ti.columns.size(); ++c) {
            const QString label = tablePrefix.isEmpty()
                ? ti.columns[c].sqlName
                : QString(tablePrefix + QLatin1Char('.') + ti.columns[c].sqlName);
            for (int k = 0; k < n; ++k) {
                if (label == QString::fromUtf8(sqlite3_column_name(stmt, k))) {
                    at[c] = k;
                    break;
                }
            }
        }
        std::vector<Row> rows;
        while (st.step()) {
            Row row;
            forEachMember(row, [&](auto i, auto &field) {
                using F = std::decay_t<decltype(field)>;
                const int k = at[i.value];
                const bool null = k < 0 || sqlite3_column_type(stmt, k) == SQLITE_NULL;
                if (null) {
                    if constexpr (IsOptional<F>::value) {
                        field = std::nullopt;
                    } else {
                        throwNullRead(ti.columns[i.value]);
                    }
                } else {
                    field = FieldCodec<F>::read(stmt, k);
                }
            });
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // SELECT * FROM the table, followed by `tail` (WHERE / ORDER BY ...).
    std::vector<Row> select(
        Connection &c, const QString &tail = {}, const std::vector<SqlValue> &args = {}) const
    {
        Statement st = c.prepare(QStringLiteral("SELECT * FROM ") + fromClause()
            + (tail.isEmpty() ? QString() : QString(QLatin1Char(' ') + tail)));
        st.bindAll(args);
        return readAll(st);
    }

    // Inserts and returns SQLite's row id of the new row (the key for an INTEGER key).
    qint64 insert(Connection &c, const Companion &cs, InsertMode mode = InsertMode::Plain) const
    {
        check(cs, true);
        writeInsert(c, cs,
            mode == InsertMode::Replace ? table_detail::InsertReplace : table_detail::InsertPlain, nullptr);
        return c.lastInsertRowId();
    }
    qint64 insert(Connection &c, const Row &row, InsertMode mode = InsertMode::Plain) const
    {
        return insert(c, generic::rowToCompanion(row), mode);
    }

    // Inserts; on a clash of the key the stored row takes the present columns of `cs` (or of
    // `onConflict` when given) and keeps the rest.
    void insertOrUpdate(Connection &c, const Companion &cs, const Companion *onConflict = nullptr) const
    {
        check(cs, true);
        if (onConflict) {
            check(*onConflict, false);
        }
        writeInsert(c, cs, table_detail::Upsert, onConflict);
    }
    void insertOrUpdate(Connection &c, const Row &row) const
    {
        insertOrUpdate(c, generic::rowToCompanion(row));
    }

    // UPDATE with the present columns of `cs`; `where` is SQL text with "?" bound from `args`.
    // Nothing present: nothing written, 0 rows.
    int update(Connection &c, const Companion &cs, const QString &where = {},
        const std::vector<SqlValue> &args = {}) const
    {
        check(cs, false);
        const TableInfo &ti = info();
        QString sql = QStringLiteral("UPDATE ") + ti.quotedName + QStringLiteral(" SET ");
        bool any = false;
        forEachMember(cs, [&](auto i, const auto &v) {
            if (!v.present()) {
                return;
            }
            sql += (any ? QStringLiteral(", ") : QString()) + ti.columns[i.value].quotedName
                + QStringLiteral(" = ")
                + (v.isExpression() ? QString(QLatin1Char('(') + v.expr().sql + QLatin1Char(')'))
                                    : QStringLiteral("?"));
            any = true;
        });
        if (!any) {
            return 0;
        }
        if (!where.isEmpty()) {
            sql += QStringLiteral(" WHERE ") + where;
        }
        Statement st = c.prepare(sql);
        int index = 1;
        forEachMember(cs, [&](auto, const auto &v) { bindValue(st, index, v); });
        st.bindAll(args, index);
        return st.execute();
    }

    // Writes every column of the row to the stored row with the same key (NULLs included);
    // true when a row was found.
    bool replace(Connection &c, const Row &row) const
    {
        check(row, true);
        const TableInfo &ti = info();
        Statement st = c.prepare(StatementKey { &ti, table_detail::ReplaceByKey, 0, 0 }, [&]() -> QString {
            QString sql = QStringLiteral("UPDATE ") + ti.quotedName + QStringLiteral(" SET ");
            bool first = true;
            for (const ColumnInfo &col : ti.columns) {
                if (col.isKey) {
                    continue;
                }
                sql += (first ? QString() : QStringLiteral(", ")) + col.quotedName + QStringLiteral(" = ?");
                first = false;
            }
            return sql + QStringLiteral(" WHERE ") + keyCondition();
        });
        int index = 1;
        forEachMember(row, [&](auto i, const auto &field) {
            using F = std::decay_t<decltype(field)>;
            if (!ti.columns[i.value].isKey) {
                FieldCodec<F>::bind(st.handle(), index++, field);
            }
        });
        forEachMember(row, [&](auto i, const auto &field) {
            using F = std::decay_t<decltype(field)>;
            if (ti.columns[i.value].isKey) {
                FieldCodec<F>::bind(st.handle(), index++, field);
            }
        });
        return st.execute() > 0;
    }

    int deleteWhere(Connection &c, const QString &where, const std::vector<SqlValue> &args = {}) const
    {
        Statement st = c.prepare(QStringLiteral("DELETE FROM ") + info().quotedName
            + (where.isEmpty() ? QString() : QString(QStringLiteral(" WHERE ") + where)));
        st.bindAll(args);
        return st.execute();
    }

    // "k1" = ? AND "k2" = ?
    QString keyCondition() const
    {
        QString out;
        for (int k : info().primaryKey) {
            out += (out.isEmpty() ? QString() : QStringLiteral(" AND "))
                + info().columns[static_cast<size_t>(k)].quotedName + QStringLiteral(" = ?");
        }
        return out;
    }

private:
    [[noreturn]] static void throwNullRead(const ColumnInfo &c)
    {
        throw RowReadException(QStringLiteral("Can't read ") + info().rowClassName
            + QStringLiteral(": column ") + c.sqlName
            + QStringLiteral(" is NULL or missing, but the field is not nullable"));
    }

    template <typename X> void check(const X &object, bool isInserting) const
    {
        VerificationResult r = validateIntegrity(object, isInserting);
        if (!r.isValid()) {
            throw InvalidDataException(object.toString(), std::move(r.failures));
        }
    }

    template <typename T> static void bindValue(Statement &st, int &index, const Value<T> &v)
    {
        if (v.hasValue()) {
            FieldCodec<T>::bind(st.handle(), index++, v.value());
        } else if (v.isNull()) {
            sqlite3_bind_null(st.handle(), index++);
        } else if (v.isExpression()) {
            st.bindAll(v.expr().args, index);
            index += static_cast<int>(v.expr().args.size());
        }
    }

    void writeInsert(Connection &c, const Companion &cs, int kind, const Companion *onConflict) const
    {
        const TableInfo &ti = info();
        table_detail::Mask mask;
        bool hasExpression = onConflict != nullptr;
        forEachMember(cs, [&](auto i, const auto &v) {
            if (v.present() || ti.columns[i.value].spec.uuidDefault) {
                mask.set(static_cast<int>(i.value));
            }
            hasExpression = hasExpression || v.isExpression();
        });
        if (cs.rowid.present()) {
            mask.set(table_detail::kRowidBit);
        }
        auto build = [&] { return insertSql(mask, kind, &cs, onConflict); };
        Statement st = hasExpression
            ? c.prepare(build())
            : c.prepare(StatementKey { &ti, kind, mask.words[0], mask.words[1] }, build);
        // Fresh keys stay alive until the statement has run: binding does not copy them.
        std::vector<QString> fresh;
        int index = 1;
        forEachMember(cs, [&](auto i, const auto &v) {
            if (v.present()) {
                bindValue(st, index, v);
            } else if (ti.columns[i.value].spec.uuidDefault) {
                fresh.push_back(uuid_generator::generateUuidV4());
                FieldCodec<QString>::bind(st.handle(), index++, fresh.back());
            }
        });
        if (cs.rowid.present()) {
            bindValue(st, index, cs.rowid);
        }
        if (onConflict) {
            forEachMember(*onConflict, [&](auto i, const auto &v) {
                if (v.present() && !ti.columns[i.value].isKey) {
                    bindValue(st, index, v);
                }
            });
        }
        st.execute();
    }

    QString insertSql(
        const table_detail::Mask &mask, int kind, const Companion *cs, const Companion *onConflict) const
    {
        const TableInfo &ti = info();
        QString names;
        QString values;
        std::vector<QString> expressions(ti.columns.size());
        if (cs) {
            forEachMember(*cs, [&](auto i, const auto &v) {
                if (v.isExpression()) {
                    expressions[i.value] = QString(QLatin1Char('(') + v.expr().sql + QLatin1Char(')'));
                }
            });
        }
        for (size_t i = 0; i < ti.columns.size(); ++i) {
            if (!mask.test(static_cast<int>(i))) {
                continue;
            }
            names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + ti.columns[i].quotedName;
            values += (values.isEmpty() ? QString() : QStringLiteral(", "))
                + (expressions[i].isEmpty() ? QStringLiteral("?") : expressions[i]);
        }
        if (mask.test(table_detail::kRowidBit)) {
            names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("rowid");
            values += (values.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("?");
        }
        QString sql = kind == table_detail::InsertReplace ? QStringLiteral("INSERT OR REPLACE INTO ")
                                                          : QStringLiteral("INSERT INTO ");
        sql += ti.quotedName;
        if (names.isEmpty()) {
            sql += QStringLiteral(" DEFAULT VALUES");
        } else {
            sql += QStringLiteral(" (") + names + QStringLiteral(") VALUES (") + values + QLatin1Char(')');
        }
        if (kind != table_detail::Upsert) {
            return sql;
        }
        QString keys;
        for (int k : ti.primaryKey) {
            keys += (keys.isEmpty() ? QString() : QStringLiteral(", "))
                + ti.columns[static_cast<size_t>(k)].quotedName;
        }
        QString sets;
        if (onConflict) {
            forEachMember(*onConflict, [&](auto i, const auto &v) {
                const ColumnInfo &col = ti.columns[i.value];
                if (!v.present() || col.isKey) {
                    return;
                }
                sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + col.quotedName
                    + QStringLiteral(" = ")
                    + (v.isExpression() ? QString(QLatin1Char('(') + v.expr().sql + QLatin1Char(')'))
                                        : QStringLiteral("?"));
            });
        } else {
            // The incoming values, named through the alias "excluded".
            const Table excluded(m_database, QStringLiteral("excluded"));
            for (size_t i = 0; i < ti.columns.size(); ++i) {
                if (!mask.test(static_cast<int>(i)) || ti.columns[i].isKey) {
                    continue;
                }
                sets += (sets.isEmpty() ? QString() : QStringLiteral(", ")) + ti.columns[i].quotedName
                    + QStringLiteral(" = ") + excluded.column(static_cast<int>(i)).qualifiedName();
            }
        }
        sql += QStringLiteral(" ON CONFLICT (") + keys + QLatin1Char(')');
        sql += sets.isEmpty() ? QStringLiteral(" DO NOTHING")
                              : QString(QStringLiteral(" DO UPDATE SET ") + sets);
        return sql;
    }

    Database *m_database;
    QString m_alias;
    std::vector<Column> m_columns;
};

} // namespace korvo::db
