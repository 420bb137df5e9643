#include "features/printing/data/invoice_template_json.h"

#include <QSet>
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

[[noreturn]] void wrongKind(const char *key, const char *kind)
{
    throw std::invalid_argument(std::string("\"") + key + "\" is not " + kind);
}

bool present(const Json &json, const char *key)
{
    return json.contains(key) && !json[key].is_null();
}

std::optional<QString> optionalText(const Json &json, const char *key)
{
    if (!present(json, key)) {
        return std::nullopt;
    }
    if (!json[key].is_string()) {
        wrongKind(key, "a text");
    }
    return QString::fromStdString(json[key].get<std::string>()).left(kMaxTextLength);
}

QString text(const Json &json, const char *key, const QString &fallback)
{
    return optionalText(json, key).value_or(fallback);
}

QString requiredText(const Json &json, const char *key)
{
    if (!present(json, key)) {
        wrongKind(key, "present");
    }
    return *optionalText(json, key);
}

double real(const Json &json, const char *key, double fallback, double low, double high)
{
    if (!present(json, key)) {
        return fallback;
    }
    if (!json[key].is_number()) {
        wrongKind(key, "a number");
    }
    const double value = json[key].get<double>();
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

bool flag(const Json &json, const char *key, bool fallback)
{
    if (!present(json, key)) {
        return fallback;
    }
    if (!json[key].is_boolean()) {
        wrongKind(key, "a boolean");
    }
    return json[key].get<bool>();
}

// The object under `key`, an empty one when absent.
Json object(const Json &json, const char *key)
{
    if (!present(json, key)) {
        return Json::object();
    }
    if (!json[key].is_object()) {
        wrongKind(key, "an object");
    }
    return json[key];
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

Json toJson(const InvoiceTemplateSettings &value)
{
    Json json = Json::object();
    json["paddingHorizontal"] = value.paddingHorizontal;
    json["paddingVertical"] = value.paddingVertical;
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
    json["description"] = value.description.toStdString();
    Json elements = Json::array();
    for (const InvoiceTemplateElement &element : value.elements) {
        elements.push_back(toJson(element));
    }
    json["elements"] = std::move(elements);
    json["paperSize"] = valueName(value.paperSize).toStdString();
    json["settings"] = toJson(value.settings);
    return json;
}

InvoiceElementStyle styleFromJson(const Json &json)
{
    InvoiceElementStyle style;
    if (!json.is_object()) {
        throw std::invalid_argument("a style is an object");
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

InvoiceTemplateSettings settingsFromJson(const Json &json)
{
    if (!json.is_object()) {
        throw std::invalid_argument("template settings are an object");
    }
    InvoiceTemplateSettings settings;
    settings.paddingHorizontal = real(json, "paddingHorizontal", settings.paddingHorizontal, 0, 200);
    settings.paddingVertical = real(json, "paddingVertical", settings.paddingVertical, 0, 200);
    return settings;
}

std::optional<InvoiceTemplateElement> elementFromJson(const Json &json)
{
    if (!json.is_object()) {
        throw std::invalid_argument("an element is an object");
    }
    std::optional<InvoiceElementType> type;
    if (json.contains("type") && json["type"].is_string()) {
        type = invoice_element_type::fromName(QString::fromStdString(json["type"].get<std::string>()));
    }
    if (!type) {
        return std::nullopt;
    }
    InvoiceTemplateElement element;
    element.type = *type;
    element.id = optionalText(json, "id").value_or(InvoiceTemplateElement::newId(*type));
    element.label = text(json, "label", QString());
    element.properties = toVariant(object(json, "properties"), 0).toMap();
    element.style = styleFromJson(object(json, "style"));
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
    // Templates of the earlier format name no paper: their page width tells it.
    const bool earlierFormat = !present(json, "paperSize");
    if (!earlierFormat) {
        const Json &paper = json["paperSize"];
        out.paperSize = paper.is_string()
            ? paperSizeFromString(QString::fromStdString(paper.get<std::string>()))
            : PaperSize::mm58;
    } else {
        out.paperSize = PaperSize::mm58;
        const Json settings = object(json, "settings");
        if (settings.contains("pageWidth") && settings["pageWidth"].is_number()) {
            const double width = settings["pageWidth"].get<double>();
            for (const PaperSize size : allPaperSizes) {
                if (std::isfinite(width) && static_cast<int>(std::trunc(width)) == widthPx(size)) {
                    out.paperSize = size;
                    break;
                }
            }
        }
    }
    if (present(json, "elements")) {
        if (!json["elements"].is_array()) {
            wrongKind("elements", "a list");
        }
        QSet<QString> seen;
        for (const Json &entry : json["elements"]) {
            if (static_cast<int>(out.elements.size()) >= kMaxElements) {
                break;
            }
            std::optional<InvoiceTemplateElement> element = elementFromJson(entry);
            if (!element) {
                continue;
            }
            if (earlierFormat && element->style.textAlign == u"left") {
                element->style.textAlign = QStringLiteral("auto");
            }
            if (seen.contains(element->id)) {
                element->id = InvoiceTemplateElement::newId(element->type);
            }
            seen.insert(element->id);
            out.elements.push_back(std::move(*element));
        }
    }
    out.id = requiredText(json, "id");
    out.name = requiredText(json, "name");
    out.description = text(json, "description", QString());
    out.settings = settingsFromJson(object(json, "settings"));
    return out;
}

} // namespace korvo::printing::invoice_template_json
