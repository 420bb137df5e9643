#include "database/layer/table_info.h"

#include <stdexcept>

namespace korvo::db {

namespace table_info_cpp {
QString fromView(std::string_view v)
{
    return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}
} // namespace table_info_cpp

QString sqlTypeName(SqlType type)
{
    switch (type) {
    case SqlType::Text:
        return QStringLiteral("TEXT");
    case SqlType::Real:
        return QStringLiteral("REAL");
    case SqlType::Integer:
    case SqlType::Boolean:
    case SqlType::DateTime:
        break;
    }
    return QStringLiteral("INTEGER");
}

QString quoteIdentifier(QStringView name)
{
    QString out = QStringLiteral("\"");
    for (QChar ch : name) {
        if (ch == QLatin1Char('"')) {
            out += QLatin1Char('"');
        }
        out += ch;
    }
    out += QLatin1Char('"');
    return out;
}

int TableInfo::indexOfSqlName(QStringView name) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].sqlName == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int TableInfo::indexOfField(QStringView name) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].fieldName == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QString TableInfo::addColumnSql(int column) const
{
    return QStringLiteral("ALTER TABLE ") + quotedName + QStringLiteral(" ADD COLUMN ")
        + columns[static_cast<size_t>(column)].definition + QLatin1Char(';');
}

TableInfo TableInfo::build(std::string_view sqlName, std::string_view rowClass,
    std::string_view companionClass, std::span<const ColumnSpec> specs, std::span<const std::string_view> key)
{
    using table_info_cpp::fromView;
    TableInfo info;
    info.sqlName = fromView(sqlName);
    info.quotedName = quoteIdentifier(info.sqlName);
    info.rowClassName = fromView(rowClass);
    info.companionClassName = fromView(companionClass);

    bool hasAutoIncrement = false;
    for (const ColumnSpec &spec : specs) {
        ColumnInfo c;
        c.spec = spec;
        c.sqlName = fromView(spec.sqlName);
        c.fieldName = fromView(spec.fieldName);
        c.quotedName = quoteIdentifier(c.sqlName);
        if (spec.defaultKind == DefaultKind::Constant) {
            c.defaultExpression = fromView(spec.defaultLiteral);
        } else if (spec.defaultKind == DefaultKind::Now) {
            c.defaultExpression = QStringLiteral("(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))");
        }
        QString def = c.quotedName + QLatin1Char(' ') + sqlTypeName(spec.type)
            + (spec.nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL"));
        if (!c.defaultExpression.isEmpty()) {
            def += QStringLiteral(" DEFAULT ") + c.defaultExpression;
        }
        QString constraint = fromView(spec.constraint);
        if (spec.type == SqlType::Boolean && constraint.isEmpty()) {
            constraint = QStringLiteral("CHECK (") + c.quotedName + QStringLiteral(" IN (0, 1))");
        }
        if (!constraint.isEmpty()) {
            def += QLatin1Char(' ') + constraint;
        }
        c.definition = def;
        hasAutoIncrement = hasAutoIncrement || spec.autoIncrement;
        info.columns.push_back(std::move(c));
    }

    if (key.empty()) {
        for (size_t i = 0; i < info.columns.size(); ++i) {
            if (info.columns[i].spec.autoIncrement) {
                info.primaryKey.push_back(static_cast<int>(i));
            }
        }
    } else {
        for (std::string_view k : key) {
            const int i = info.indexOfSqlName(fromView(k));
            if (i < 0) {
                throw std::logic_error("table key names an unknown column");
            }
            info.primaryKey.push_back(i);
        }
    }
    if (info.primaryKey.empty()) {
        throw std::logic_error("table declares no key");
    }
    for (int k : info.primaryKey) {
        info.columns[static_cast<size_t>(k)].isKey = true;
    }
    info.hasRowidField = !(info.primaryKey.size() == 1
        && info.columns[static_cast<size_t>(info.primaryKey.front())].spec.type == SqlType::Integer);

    const bool loneIntegerKey = info.primaryKey.size() == 1 && !info.hasRowidField;
    for (ColumnInfo &c : info.columns) {
        const ColumnSpec &s = c.spec;
        c.requiredOnInsert = !s.nullable && !s.hasSqlDefault() && !s.uuidDefault && !s.autoIncrement
            && !(loneIntegerKey && c.isKey);
    }

    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + info.quotedName + QStringLiteral(" (");
    for (size_t i = 0; i < info.columns.size(); ++i) {
        if (i > 0) {
            sql += QStringLiteral(", ");
        }
        sql += info.columns[i].definition;
    }
    if (!hasAutoIncrement) {
        sql += QStringLiteral(", PRIMARY KEY (");
        for (size_t i = 0; i < info.primaryKey.size(); ++i) {
            if (i > 0) {
                sql += QStringLiteral(", ");
            }
            sql += info.columns[static_cast<size_t>(info.primaryKey[i])].quotedName;
        }
        sql += QLatin1Char(')');
    }
    sql += QStringLiteral(");");
    info.createSql = sql;
    return info;
}

} // namespace korvo::db
