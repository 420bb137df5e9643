#pragma once

#include "core/utils/number_clamp.h"
#include "database/connection/sql_value.h"

#include <QHash>
#include <QStringList>
#include <memory>

namespace korvo::db {

// Column labels of one result, shared by all its rows.
struct ResultColumns {
    QStringList labels;
    QHash<QString, int> index;
};

// One result row: column label to raw SQLite value.
class ResultRow {
public:
    ResultRow() = default;
    ResultRow(std::shared_ptr<const ResultColumns> columns, std::vector<SqlValue> values)
        : m_columns(std::move(columns))
        , m_values(std::move(values))
    {
    }

    // Builds a row from label/value pairs; tests and hand-made results use it.
    static ResultRow fromPairs(const std::vector<std::pair<QString, SqlValue>> &pairs)
    {
        auto columns = std::make_shared<ResultColumns>();
        std::vector<SqlValue> values;
        for (const auto &[label, value] : pairs) {
            columns->index.insert(label, static_cast<int>(columns->labels.size()));
            columns->labels.append(label);
            values.push_back(value);
        }
        return ResultRow(std::move(columns), std::move(values));
    }

    // nullptr when the row has no column of that label.
    const SqlValue *find(const QString &label) const
    {
        if (!m_columns) {
            return nullptr;
        }
        const auto it = m_columns->index.constFind(label);
        return it == m_columns->index.cend() ? nullptr : &m_values[static_cast<size_t>(it.value())];
    }
    SqlValue value(const QString &label) const
    {
        const SqlValue *v = find(label);
        return v ? *v : SqlValue();
    }
    const SqlValue &at(int i) const { return m_values[static_cast<size_t>(i)]; }
    int size() const { return static_cast<int>(m_values.size()); }
    QStringList labels() const { return m_columns ? m_columns->labels : QStringList(); }

    qint64 intValue(const QString &label) const
    {
        const SqlValue v = value(label);
        if (auto i = std::get_if<qint64>(&v)) {
            return *i;
        }
        if (auto d = std::get_if<double>(&v)) {
            return clampToInteger<qint64>(*d);
        }
        if (auto s = std::get_if<QString>(&v)) {
            return s->toLongLong();
        }
        return 0;
    }
    QString textValue(const QString &label) const
    {
        const SqlValue v = value(label);
        if (auto s = std::get_if<QString>(&v)) {
            return *s;
        }
        if (auto i = std::get_if<qint64>(&v)) {
            return QString::number(*i);
        }
        return QString();
    }

private:
    std::shared_ptr<const ResultColumns> m_columns;
    std::vector<SqlValue> m_values;
};

} // namespace korvo::db
