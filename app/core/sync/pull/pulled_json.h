#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace korvo::sync::pulled {

using Json = nlohmann::ordered_json;

// A pulled value of a kind its column cannot take (a number where a text belongs). The item
// that holds it is skipped and logged; the rest of its list applies.
class WrongType : public std::runtime_error {
public:
    explicit WrongType(const std::string &key);
    const QString &key() const { return m_key; }

private:
    QString m_key;
};

// Lenient readings: numbers are coerced, never refused.
// An integer as it is, another number cut towards zero, a numeric text parsed; else 0.
qint64 asInt(const Json &value);
// A number, or the number a text spells; else 0.
double asDouble(const Json &value);
// Null and absent read as true (a flag the server leaves out stays on); 0, false and any
// text but "1" or "true" (any case) as false.
bool asBool(const Json &value);
// The text form of the value, or none for null; a text trimmed, empty as none.
std::optional<QString> asJsonText(const Json &value);

// The item's member, or null when it is absent.
const Json &member(const Json &item, const char *key);
qint64 intOf(const Json &item, const char *key);
double doubleOf(const Json &item, const char *key);
bool boolOf(const Json &item, const char *key);
// None for null or absent; otherwise the lenient flag or number.
std::optional<bool> flagOrNull(const Json &item, const char *key);
std::optional<double> numberOrNull(const Json &item, const char *key);

// Strict readings: null or absent give none; a value of another JSON kind throws WrongType.
std::optional<QString> textOf(const Json &item, const char *key);
// As textOf, with an empty text for none.
QString textOr(const Json &item, const char *key, const QString &fallback = {});
std::optional<qint64> nullableIntOf(const Json &item, const char *key);

// Wire instants and business dates; none for anything that does not read.
std::optional<QDateTime> instantOf(const Json &item, const char *key);
std::optional<QDateTime> businessDateOf(const Json &item, const char *key);

// "deleted_at" is present and not null.
bool isDeleted(const Json &item);
// "related_id", else "entity_id", as trimmed text; none when both are missing or empty.
std::optional<QString> relatedRef(const Json &item);
// The text form of an id: an integer as digits, a text as it is, a real cut to its whole part.
QString idText(const Json &value);

} // namespace korvo::sync::pulled
