#pragma once

// Lenient reads of stored or received JSON values, shared by the codecs' source files only
// (it brings in the whole JSON library; keep it out of other headers).

#include "core/utils/number_clamp.h"
#include "database/codecs/json_value_text.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace korvo::db::codecs {

inline QString fromUtf8(const std::string &s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A text member; a number or boolean reads as its JSON text; anything else (or none) as no value.
inline std::optional<QString> readText(const nlohmann::ordered_json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    if (it->is_string() || it->is_number() || it->is_boolean()) {
        return jsonValueText(*it);
    }
    return std::nullopt;
}

// A number member, or `missing` when there is none or it is not a number.
inline double readNumber(const nlohmann::ordered_json &object, const char *key, double missing = 0.0)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : missing;
}

// A JSON number as an integer: a real is cut toward zero, anything out of range clamped to the
// nearer end so that a read never overflows. Call only for numbers.
inline qint64 integerOf(const nlohmann::ordered_json &number)
{
    if (number.is_number_unsigned()) {
        return clampInteger<qint64>(number.get<quint64>());
    }
    if (number.is_number_integer()) {
        return number.get<qint64>();
    }
    return clampToInteger<qint64>(number.get<double>());
}

// An integer member; a real is cut toward zero and clamped; no value when it is not a number.
inline std::optional<qint64> readInteger(const nlohmann::ordered_json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) {
        return std::nullopt;
    }
    return integerOf(*it);
}

// Parses a stored text; a discarded value when it is not JSON.
inline nlohmann::ordered_json parseStored(const QString &text)
{
    return nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
}

} // namespace korvo::db::codecs
