#include "database/codecs/variation_codec.h"

#include "database/codecs/json_value_text.h"

#include <nlohmann/json.hpp>

namespace korvo {

namespace variation_codec_cpp {
using Json = nlohmann::ordered_json;
} // namespace variation_codec_cpp

std::optional<QString> VariationCodec::encodeSchema(const std::vector<VariationAttribute> &attributes)
{
    using variation_codec_cpp::Json;
    Json out = Json::array();
    QStringList seenNames;
    for (const VariationAttribute &attribute : attributes) {
        const QString name = attribute.name.trimmed();
        if (name.isEmpty() || seenNames.contains(name)) {
            continue;
        }
        seenNames.append(name);
        QStringList values;
        for (const QString &raw : attribute.values) {
            const QString value = raw.trimmed();
            if (!value.isEmpty() && !values.contains(value)) {
                values.append(value);
            }
        }
        if (values.isEmpty()) {
            continue;
        }
        Json element = Json::object();
        element["name"] = name.toStdString();
        Json list = Json::array();
        for (const QString &v : values) {
            list.push_back(v.toStdString());
        }
        element["values"] = std::move(list);
        out.push_back(std::move(element));
    }
    if (out.empty()) {
        return std::nullopt;
    }
    return QString::fromStdString(out.dump());
}

std::vector<VariationAttribute> VariationCodec::decodeSchema(const std::optional<QString> &text)
{
    using variation_codec_cpp::Json;
    std::vector<VariationAttribute> result;
    if (!text || text->trimmed().isEmpty()) {
        return result;
    }
    const Json parsed = Json::parse(text->toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) {
        return result;
    }
    for (const Json &element : parsed) {
        if (!element.is_object()) {
            continue;
        }
        const QString name
            = element.contains("name") ? db::jsonValueText(element["name"]).trimmed() : QString();
        if (name.isEmpty()) {
            continue;
        }
        VariationAttribute attribute { name, {} };
        if (element.contains("values") && element["values"].is_array()) {
            for (const Json &v : element["values"]) {
                const QString value = db::jsonValueText(v).trimmed();
                if (!value.isEmpty() && !attribute.values.contains(value)) {
                    attribute.values.append(value);
                }
            }
        }
        result.push_back(std::move(attribute));
    }
    return result;
}

} // namespace korvo
