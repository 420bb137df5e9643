#pragma once

// The members of the generic table object that walk every column. Only the source files that
// hold KORVO_TABLE_JSON (through row_json.h) include them: each table's copy is compiled there
// once, and every other file calls it, instead of compiling its own at each call site.

#include "database/layer/table.h"

#include <sqlite3.h>

namespace korvo::db {

template <typename RowT, typename CompanionT>
VerificationResult Table<RowT, CompanionT>::validateIntegrity(const Companion &cs, bool isInserting) const
{
    return generic::validateCompanion(cs, isInserting);
}

template <typename RowT, typename CompanionT>
VerificationResult Table<RowT, CompanionT>::validateIntegrity(const Row &row, bool isInserting) const
{
    return generic::validateRow(row, isInserting);
}

template <typename RowT, typename CompanionT>
auto Table<RowT, CompanionT>::map(const ResultRow &result, const QString &tablePrefix) const -> Row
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

template <typename RowT, typename CompanionT>
auto Table<RowT, CompanionT>::readAll(Statement &st, const QString &tablePrefix) const -> std::vector<Row>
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

template <typename RowT, typename CompanionT>
auto Table<RowT, CompanionT>::select(
    Connection &c, const QString &tail, const std::vector<SqlValue> &args) const -> std::vector<Row>
{
    Statement st = c.prepare(QStringLiteral("SELECT * FROM ") + fromClause()
        + (tail.isEmpty() ? QString() : QString(QLatin1Char(' ') + tail)));
    st.bindAll(args);
    return readAll(st);
}

template <typename RowT, typename CompanionT>
qint64 Table<RowT, CompanionT>::insert(Connection &c, const Companion &cs, InsertMode mode) const
{
    check(cs, true);
    writeInsert(c, cs, mode == InsertMode::Replace ? table_detail::InsertReplace : table_detail::InsertPlain,
        nullptr);
    return c.lastInsertRowId();
}

template <typename RowT, typename CompanionT>
qint64 Table<RowT, CompanionT>::insert(Connection &c, const Row &row, InsertMode mode) const
{
    return insert(c, generic::rowToCompanion(row), mode);
}

template <typename RowT, typename CompanionT>
void Table<RowT, CompanionT>::insertOrUpdate(
    Connection &c, const Companion &cs, const Companion *onConflict) const
{
    check(cs, true);
    if (onConflict) {
        check(*onConflict, false);
    }
    writeInsert(c, cs, table_detail::Upsert, onConflict);
}

template <typename RowT, typename CompanionT>
void Table<RowT, CompanionT>::insertOrUpdate(Connection &c, const Row &row) const
{
    insertOrUpdate(c, generic::rowToCompanion(row));
}

template <typename RowT, typename CompanionT>
int Table<RowT, CompanionT>::update(
    Connection &c, const Companion &cs, const QString &where, const std::vector<SqlValue> &args) const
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

template <typename RowT, typename CompanionT>
bool Table<RowT, CompanionT>::replace(Connection &c, const Row &row) const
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

template <typename RowT, typename CompanionT>
int Table<RowT, CompanionT>::deleteWhere(
    Connection &c, const QString &where, const std::vector<SqlValue> &args) const
{
    Statement st = c.prepare(QStringLiteral("DELETE FROM ") + info().quotedName
        + (where.isEmpty() ? QString() : QString(QStringLiteral(" WHERE ") + where)));
    st.bindAll(args);
    return st.execute();
}

template <typename RowT, typename CompanionT> QString Table<RowT, CompanionT>::keyCondition() const
{
    QString out;
    for (int k : info().primaryKey) {
        out += (out.isEmpty() ? QString() : QStringLiteral(" AND "))
            + info().columns[static_cast<size_t>(k)].quotedName + QStringLiteral(" = ?");
    }
    return out;
}

template <typename RowT, typename CompanionT> void Table<RowT, CompanionT>::throwNullRead(const ColumnInfo &c)
{
    throw RowReadException(QStringLiteral("Can't read ") + info().rowClassName + QStringLiteral(": column ")
        + c.sqlName + QStringLiteral(" is NULL or missing, but the field is not nullable"));
}

template <typename RowT, typename CompanionT>
template <typename X>
void Table<RowT, CompanionT>::check(const X &object, bool isInserting) const
{
    VerificationResult r = validateIntegrity(object, isInserting);
    if (!r.isValid()) {
        throw InvalidDataException(object.toString(), std::move(r.failures));
    }
}

template <typename RowT, typename CompanionT>
template <typename T>
void Table<RowT, CompanionT>::bindValue(Statement &st, int &index, const Value<T> &v)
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

template <typename RowT, typename CompanionT>
void Table<RowT, CompanionT>::writeInsert(
    Connection &c, const Companion &cs, int kind, const Companion *onConflict) const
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
    Statement st = hasExpression ? c.prepare(build())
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

template <typename RowT, typename CompanionT>
QString Table<RowT, CompanionT>::insertSql(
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
    sql += sets.isEmpty() ? QStringLiteral(" DO NOTHING") : QString(QStringLiteral(" DO UPDATE SET ") + sets);
    return sql;
}
} // namespace korvo::db
