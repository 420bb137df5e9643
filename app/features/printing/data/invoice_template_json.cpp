#include "features/printing/data/invoice_template_json.h"

#include <QVariantList>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace korvo::printing::invoice_template_json {

namespace {
namespace invoice_template_json_cpp {

using Json = nlohmann::ordered_json;

constexpr int kMaxDepth = 8;
constexpr int kMaxTextLength = 4000;

QString text(const Json &json, const char *key, const QString &fallback = {})
{
    if (!json.contains(key) || !json[key].is_string()) {
        return fallback;
    }
    return QString::fromStdString(json[key].get<std::string>()).left(kMaxTextLength);
}

double real(const Json &json, const char *key, double fallback, double low, double high)
{
    if (!json.contains(key) || !json[key].is_number()) {
        return fallback;
    }
    const double value = json[key].get<double>();
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

bool flag(const Json &json, const char *key, bool fallback)
{
    return json.contains(key) && json[key].is_boolean() ? json[key].get<bool>() : fallback;
}

QVariant toVariant(const Json &json, int depth)
{
    if (depth > kMaxDepth) {
        return {};
    }
    switch (json.type()) {
    case Json::value_t::boolean:
        return json.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return QVariant::fromValue<qint64>(json.get<qint64>());
    case Json::value_t::number_float:
        return json.get<double>();
    case Json::value_t::string:
        return QString::fromStdString(json.get<std::string>()).left(kMaxTextLength);
    case Json::value_t::array: {
        QVariantList list;
        for (const Json &entry : json) {
            list.append(toVariant(entry, depth + 1));
        }
        return list;
    }
    case Json::value_t::object: {
        QVariantMap map;
        for (auto it = json.begin(); it != json.end(); ++it) {
            map.insert(QString::fromStdString(it.key()), toVariant(it.value(), depth + 1));
        }
        return map;
    }
    default:
        return {};
    }
}

Json fromVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString().toStdString();
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        Json list = Json::array();
        for (const QVariant &entry : value.toList()) {
            list.push_back(fromVariant(entry));
        }
        return list;
    }
    case QMetaType::QVariantMap: {
        Json map = Json::object();
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it) {
            map[it.key().toStdString()] = fromVariant(it.value());
        }
        return map;
    }
    default:
        return nullptr;
    }
}

} // namespace invoice_template_json_cpp
} // namespace

using namespace invoice_template_json_cpp;

Json toJson(const InvoiceElementStyle &value)
{
    Json json = Json::object();
    json["fontSize"] = value.fontSize;
    json["fontWeight"] = value.fontWeight.toStdString();
    json["textAlign"] = value.textAlign.toStdString();
    json["color"] = value.color.toStdString();
    json["marginTop"] = value.marginTop;
    json["marginBottom"] = value.marginBottom;
    json["marginLeft"] = value.marginLeft;
    json["marginRight"] = value.marginRight;
    json["showBorder"] = value.showBorder;
    json["showBoxBorder"] = value.showBoxBorder;
    json["borderStyle"] = value.borderStyle.toStdString();
    json["backgroundColor"] = value.backgroundColor.toStdString();
    return json;
}

Json toJson(const InvoiceTemplateElement &value)
{
    Json json = Json::object();
    json["id"] = value.id.toStdString();
    json["type"] = invoice_element_type::name(value.type).toStdString();
    json["label"] = value.label.toStdString();
    json["properties"] = fromVariant(QVariant(value.properties));
    json["style"] = toJson(value.style);
    json["isVisible"] = value.isVisible;
    json["orderIndex"] = value.orderIndex;
    return json;
}

Json toJson(const InvoiceTemplate &value)
{
    Json json = Json::object();
    json["id"] = value.id.toStdString();
    json["name"] = value.name.toStdString();
    json["paperSize"] = paper_size::name(value.paperSize).toStdString();
    json["isDefault"] = value.isDefault;
    Json elements = Json::array();
    for (const InvoiceTemplateElement &element : value.elements) {
        elements.push_back(toJson(element));
    }
    json["elements"] = std::move(elements);
    return json;
}

InvoiceElementStyle styleFromJson(const Json &json)
{
    InvoiceElementStyle style;
    if (!json.is_object()) {
        return style;
    }
    style.fontSize = real(json, "fontSize", style.fontSize, 2, 96);
    style.fontWeight = text(json, "fontWeight", style.fontWeight);
    style.textAlign = text(json, "textAlign", style.textAlign);
    style.color = text(json, "color", style.color);
    style.marginTop = real(json, "marginTop", 0, 0, 300);
    style.marginBottom = real(json, "marginBottom", 0, 0, 300);
    style.marginLeft = real(json, "marginLeft", 0, 0, 300);
    style.marginRight = real(json, "marginRight", 0, 0, 300);
    style.showBorder = flag(json, "showBorder", false);
    style.showBoxBorder = flag(json, "showBoxBorder", false);
    style.borderStyle = text(json, "borderStyle", style.borderStyle);
    style.backgroundColor = text(json, "backgroundColor", style.backgroundColor);
    return style;
}

std::optional<InvoiceTemplateElement> elementFromJson(const Json &json)
{
    if (!json.is_object()) {
        return std::nullopt;
    }
    const std::optional<InvoiceElementType> type = invoice_element_type::fromName(text(json, "type"));
    if (!type) {
        return std::nullopt;
    }
    InvoiceTemplateElement element;
    element.id = text(json, "id");
    element.type = *type;
    element.label = text(json, "label");
    if (json.contains("properties") && json["properties"].is_object()) {
        element.properties = toVariant(json["properties"], 0).toMap();
    }
    element.style = styleFromJson(json.contains("style") ? json["style"] : Json());
    element.isVisible = flag(json, "isVisible", true);
    element.orderIndex = static_cast<int>(real(json, "orderIndex", 0, -1e6, 1e6));
    return element;
}

InvoiceTemplate templateFromJson(const Json &json)
{
    if (!json.is_object()) {
        throw std::invalid_argument("an invoice template is a JSON object");
    }
    InvoiceTemplate out;
    out.id = text(json, "id");
    out.name = text(json, "name");
    out.paperSize = paper_size::fromName(text(json, "paperSize")).value_or(PaperSize::a4);
    out.isDefault = flag(json, "isDefault", false);
    if (json.contains("elements") && json["elements"].is_array()) {
        for (const Json &entry : json["elements"]) {
            if (static_cast<int>(out.elements.size()) >= kMaxElements) {
                break;
            }
            if (std::optional<InvoiceTemplateElement> element = elementFromJson(entry)) {
                out.elements.push_back(std::move(*element));
            }
        }
    }
    return out;
}

} // namespace korvo::printing::invoice_template_json
