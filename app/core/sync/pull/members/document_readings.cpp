#include "core/sync/pull/members/document_readings.h"

#include "core/sync/pull/pulled_json.h"

namespace korvo::sync::members::readings {

std::optional<qint64> countedOrNull(const Json &item, const char *key)
{
    const Json &value = pulled::member(item, key);
    return value.is_null() ? std::nullopt : std::optional<qint64>(pulled::asInt(value));
}

qint64 wholeNumberOr(const Json &item, const char *key, qint64 fallback)
{
    const Json &value = pulled::member(item, key);
    if (value.is_null()) {
        return fallback;
    }
    if (!value.is_number()) {
        throw pulled::WrongType(key);
    }
    return pulled::asInt(value);
}

bool flagOrFalse(const Json &item, const char *key)
{
    const Json &value = pulled::member(item, key);
    if (value.is_boolean() || value.is_number_integer() || value.is_string()) {
        return pulled::asBool(value);
    }
    return false;
}

std::optional<QString> idTextOrNull(const Json &item, const char *key)
{
    const Json &value = pulled::member(item, key);
    return value.is_null() ? std::nullopt : std::optional<QString>(pulled::idText(value));
}

QDateTime instantOr(const Json &item, const char *key, const QDateTime &now)
{
    return pulled::instantOf(item, key).value_or(now);
}

QDateTime businessDateOr(const Json &item, const char *key, const QDateTime &now)
{
    return pulled::businessDateOf(item, key).value_or(now);
}

QList<qint64> countedIds(const PulledList::Items &items)
{
    QList<qint64> ids;
    ids.reserve(qsizetype(items.size()));
    for (const Json &item : items) {
        ids.append(pulled::intOf(item, "id"));
    }
    return ids;
}

QStringList textIds(const PulledList::Items &items)
{
    QStringList ids;
    ids.reserve(qsizetype(items.size()));
    for (const Json &item : items) {
        ids.append(pulled::idText(pulled::member(item, "id")));
    }
    return ids;
}

} // namespace korvo::sync::members::readings
