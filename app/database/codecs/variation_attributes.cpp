#include "database/codecs/variation_attributes.h"

#include "database/codecs/json_value_text.h"

#include <QStringList>
#include <nlohmann/json.hpp>

namespace korvo::db::variation_attributes {

namespace variation_attributes_cpp {

using Json = nlohmann::ordered_json;

} // namespace variation_attributes_cpp

Values read(const std::optional<QString> &stored)
{
    using variation_attributes_cpp::Json;
    if (!stored || stored->trimmed().isEmpty()) {
        return {};
    }
    const Json parsed = Json::parse(stored->toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        return {};
    }
    Values out;
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
        const QString key = QString::fromStdString(it.key()).trimmed();
        if (!key.isEmpty()) {
            out.push_back({ key, jsonValueText(it.value()) });
        }
    }
    return out;
}

QString write(const Values &values)
{
    variation_attributes_cpp::Json object = variation_attributes_cpp::Json::object();
    for (const auto &[name, value] : values) {
        object[name.toStdString()] = value.toStdString();
    }
    return QString::fromStdString(object.dump());
}

std::optional<QString> fromServer(const QString &serverJson)
{
    using variation_attributes_cpp::Json;
    const Json parsed = Json::parse(serverJson.toStdString(), nullptr, false);
    if (parsed.is_object() || parsed.is_array()) {
        return QString::fromStdString(parsed.dump());
    }
    if (parsed.is_string()) {
        const QString text = QString::fromStdString(parsed.get<std::string>()).trimmed();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    return std::nullopt;
}

QString variationName(const QList<QString> &values)
{
    QStringList parts;
    for (const QString &v : values) {
        const QString t = v.trimmed();
        if (!t.isEmpty()) {
            parts.push_back(t);
        }
    }
    return parts.join(QStringLiteral(" / "));
}

} // namespace korvo::db::variation_attributes
