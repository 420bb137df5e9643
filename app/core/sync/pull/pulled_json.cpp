#include "core/sync/pull/pulled_json.h"

#include "core/utils/wire_dates.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvo::sync::pulled {

namespace {
namespace pulled_json_cpp {

qint64 cutToWhole(double value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    constexpr double limit = 9.2e18;
    return qint64(std::trunc(std::clamp(value, -limit, limit)));
}

const Json kNull = nullptr;

} // namespace pulled_json_cpp
} // namespace

WrongType::WrongType(const std::string &key)
    : std::runtime_error("\"" + key + "\" has the wrong type")
    , m_key(QString::fromStdString(key))
{
}

qint64 asInt(const Json &value)
{
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                         : qint64(u);
        }
        return value.get<qint64>();
    }
    if (value.is_number()) {
        return pulled_json_cpp::cutToWhole(value.get<double>());
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 parsed = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

double asDouble(const Json &value)
{
    if (value.is_number()) {
        return value.get<double>();
    }
    if (value.is_string()) {
        bool ok = false;
        const double parsed = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        return ok && std::isfinite(parsed) ? parsed : 0.0;
    }
    return 0.0;
}

bool asBool(const Json &value)
{
    if (value.is_null()) {
        return true;
    }
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number_integer()) {
        return asInt(value) != 0;
    }
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>());
        return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return true;
}

std::optional<QString> asJsonText(const Json &value)
{
    if (value.is_null()) {
        return std::nullopt;
    }
    if (value.is_string()) {
        const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    try {
        return QString::fromStdString(value.dump());
    } catch (const nlohmann::json::exception &) {
        return std::nullopt;
    }
}

const Json &member(const Json &item, const char *key)
{
    if (!item.is_object()) {
        return pulled_json_cpp::kNull;
    }
    const auto it = item.find(key);
    return it == item.end() ? pulled_json_cpp::kNull : *it;
}

std::optional<bool> flagOrNull(const Json &item, const char *key)
{
    const Json &value = member(item, key);
    return value.is_null() ? std::nullopt : std::optional<bool>(asBool(value));
}

std::optional<double> numberOrNull(const Json &item, const char *key)
{
    const Json &value = member(item, key);
    return value.is_null() ? std::nullopt : std::optional<double>(asDouble(value));
}

qint64 intOf(const Json &item, const char *key)
{
    return asInt(member(item, key));
}

double doubleOf(const Json &item, const char *key)
{
    return asDouble(member(item, key));
}

bool boolOf(const Json &item, const char *key)
{
    return asBool(member(item, key));
}

std::optional<QString> textOf(const Json &item, const char *key)
{
    const Json &value = member(item, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        throw WrongType(key);
    }
    return QString::fromStdString(value.get<std::string>());
}

QString textOr(const Json &item, const char *key, const QString &fallback)
{
    return textOf(item, key).value_or(fallback);
}

std::optional<qint64> nullableIntOf(const Json &item, const char *key)
{
    const Json &value = member(item, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_number_integer()) {
        throw WrongType(key);
    }
    return asInt(value);
}

std::optional<QDateTime> instantOf(const Json &item, const char *key)
{
    return wire_dates::parseWireInstant(member(item, key));
}

std::optional<QDateTime> businessDateOf(const Json &item, const char *key)
{
    return wire_dates::parseWireBusinessDate(member(item, key));
}

bool isDeleted(const Json &item)
{
    return !member(item, "deleted_at").is_null();
}

std::optional<QString> relatedRef(const Json &item)
{
    const Json &related = member(item, "related_id");
    const Json &value = related.is_null() ? member(item, "entity_id") : related;
    if (value.is_null()) {
        return std::nullopt;
    }
    const QString text = (value.is_string() ? QString::fromStdString(value.get<std::string>())
                                            : QString::fromStdString(value.dump()))
                             .trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QString idText(const Json &value)
{
    if (value.is_string()) {
        return QString::fromStdString(value.get<std::string>());
    }
    if (value.is_number()) {
        return QString::number(asInt(value));
    }
    return value.is_null() ? QString() : QString::fromStdString(value.dump());
}

} // namespace korvo::sync::pulled
