#pragma once

// JSON form of rows: every field in table order; date-times as milliseconds since the epoch.
// Included only by the source files that define `toJson` (KORVO_TABLE_JSON), which also
// compile the table members there.

#include "database/layer/row_generic.h"
#include "database/layer/table_impl.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace korvo::db {

namespace row_json_detail {
inline nlohmann::ordered_json toJsonValue(qint64 v)
{
    return v;
}
inline nlohmann::ordered_json toJsonValue(double v)
{
    return std::isfinite(v) ? nlohmann::ordered_json(v) : nlohmann::ordered_json();
}
inline nlohmann::ordered_json toJsonValue(bool v)
{
    return v;
}
inline nlohmann::ordered_json toJsonValue(const QString &v)
{
    return v.toStdString();
}
inline nlohmann::ordered_json toJsonValue(const QDateTime &v)
{
    return v.isValid() ? nlohmann::ordered_json(v.toMSecsSinceEpoch()) : nlohmann::ordered_json();
}
template <typename T> nlohmann::ordered_json toJsonValue(const std::optional<T> &v)
{
    return v ? toJsonValue(*v) : nlohmann::ordered_json();
}
} // namespace row_json_detail

template <typename Row> nlohmann::ordered_json rowToJson(const Row &row)
{
    const TableInfo &info = Row::Schema::info();
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    forEachMember(row, [&](auto i, const auto &field) {
        out[info.columns[i.value].fieldName.toStdString()] = row_json_detail::toJsonValue(field);
    });
    return out;
}

} // namespace korvo::db
