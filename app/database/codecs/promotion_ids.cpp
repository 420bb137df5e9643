#include "database/codecs/promotion_ids.h"

#include "database/codecs/json_value_text.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace korvo::db::promotion_ids {

namespace promotion_ids_cpp {

using Json = nlohmann::ordered_json;

std::optional<Json> parseArray(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    Json parsed = Json::parse(text.toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) {
        return std::nullopt;
    }
    return parsed;
}

std::optional<qint64> parseInteger(const QString &text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<qint64> elementId(const Json &e)
{
    if (e.is_number_integer()) {
        if (e.is_number_unsigned() && e.get<quint64>() > quint64(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return e.get<qint64>();
    }
    if (e.is_number_float()) {
        const double d = std::trunc(e.get<double>());
        // Outside the 64-bit range a truncated real has no integer to stand for.
        if (!std::isfinite(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18) {
            return std::nullopt;
        }
        return static_cast<qint64>(d);
    }
    if (e.is_string()) {
        return parseInteger(QString::fromStdString(e.get<std::string>()));
    }
    return std::nullopt;
}

QList<qint64> ids(const Json &array)
{
    QList<qint64> out;
    for (const Json &e : array) {
        if (const auto id = elementId(e)) {
            out.push_back(*id);
        }
    }
    return out;
}

} // namespace promotion_ids_cpp

QList<qint64> read(const std::optional<QString> &stored)
{
    if (!stored) {
        return {};
    }
    const auto array = promotion_ids_cpp::parseArray(*stored);
    return array ? promotion_ids_cpp::ids(*array) : QList<qint64> {};
}

QString write(const QList<qint64> &ids)
{
    promotion_ids_cpp::Json array = promotion_ids_cpp::Json::array();
    for (qint64 id : ids) {
        array.push_back(id);
    }
    return QString::fromStdString(array.dump());
}

std::optional<QString> fromServer(const QString &serverJson)
{
    const auto array = promotion_ids_cpp::parseArray(serverJson);
    if (!array) {
        return std::nullopt;
    }
    return write(promotion_ids_cpp::ids(*array));
}

QString replaceId(const QString &stored, const QString &oldId, const QString &newId)
{
    auto array = promotion_ids_cpp::parseArray(stored);
    if (!array) {
        return stored;
    }
    const auto asInteger = promotion_ids_cpp::parseInteger(newId);
    for (auto &e : *array) {
        if (jsonValueText(e) == oldId) {
            e = asInteger ? promotion_ids_cpp::Json(*asInteger)
                          : promotion_ids_cpp::Json(newId.toStdString());
        }
    }
    return QString::fromStdString(array->dump());
}

} // namespace korvo::db::promotion_ids
