#include "features/printing/data/labels/label_template_json.h"

#include "core/utils/number_clamp.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace korvo::printing::label_template_json {

using json = nlohmann::ordered_json;

namespace {
namespace label_template_json_cpp {

[[noreturn]] void wrongType(const char *key)
{
    throw std::invalid_argument(std::string("label template: wrong type under ") + key);
}

// Absent and null read as none; any other non-text is a decoding error.
std::optional<QString> textAt(const json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        wrongType(key);
    }
    return QString::fromStdString(it->get<std::string>());
}

std::optional<int> intAt(const json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_number()) {
        wrongType(key);
    }
    return clampToInteger<int>(it->get<double>());
}

std::optional<bool> boolAt(const json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_boolean()) {
        wrongType(key);
    }
    return it->get<bool>();
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

int sizeAt(const json &object, const char *key, int fallback)
{
    return std::clamp(intAt(object, key).value_or(fallback), 0, kMaxSizeMm);
}

} // namespace label_template_json_cpp
} // namespace

using namespace label_template_json_cpp;

json toJson(const LabelMargins &value)
{
    json out = json::object();
    out["left"] = value.left;
    out["top"] = value.top;
    out["right"] = value.right;
    out["bottom"] = value.bottom;
    return out;
}

json toJson(const LabelFieldSpec &value)
{
    json out = json::object();
    out["id"] = utf8(value.id);
    out["field"] = utf8(labelFieldKindName(value.field));
    out["visible"] = value.visible;
    out["fontStep"] = value.fontStep;
    if (!value.text.isEmpty()) {
        out["text"] = utf8(value.text);
    }
    if (value.align) {
        out["align"] = utf8(labelAlignName(*value.align));
    }
    return out;
}

json toJson(const LabelTemplate &value)
{
    json out = json::object();
    out["id"] = utf8(value.id);
    out["name"] = utf8(value.name);
    out["widthMm"] = value.widthMm;
    out["heightMm"] = value.heightMm;
    out["gapMm"] = value.gapMm;
    out["symbology"] = utf8(labelSymbologyName(value.symbology));
    out["align"] = utf8(labelAlignName(value.align));
    out["textScale"] = utf8(labelTextScaleName(value.textScale));
    out["narrowBarDots"] = value.narrowBarDots;
    out["priceShowSymbol"] = value.priceShowSymbol;
    out["priceTrimZeros"] = value.priceTrimZeros;
    out["margins"] = toJson(value.margins);
    json fields = json::array();
    for (const LabelFieldSpec &spec : value.fields) {
        fields.push_back(toJson(spec));
    }
    out["fields"] = std::move(fields);
    return out;
}

LabelMargins marginsFromJson(const json &value)
{
    LabelMargins out;
    if (!value.is_object()) {
        return out;
    }
    const auto side = [&value](const char *key) { return std::clamp(intAt(value, key).value_or(0), 0, 20); };
    out.left = side("left");
    out.top = side("top");
    out.right = side("right");
    out.bottom = side("bottom");
    return out;
}

std::optional<LabelFieldSpec> fieldFromJson(const json &value)
{
    if (!value.is_object()) {
        throw std::invalid_argument("label field: not an object");
    }
    const auto kind = labelFieldKindFromName(textAt(value, "field"));
    if (!kind) {
        return std::nullopt;
    }
    LabelFieldSpec spec;
    spec.field = *kind;
    spec.id = textAt(value, "id").value_or(labelFieldKindName(*kind));
    spec.visible = boolAt(value, "visible").value_or(true);
    spec.fontStep = std::clamp(intAt(value, "fontStep").value_or(0), -2, 2);
    spec.text = textAt(value, "text").value_or(QString());
    if (const auto align = textAt(value, "align")) {
        spec.align = labelAlignFromName(align);
    }
    return spec;
}

std::vector<LabelFieldSpec> normalizeLabelFields(const json &value)
{
    std::vector<LabelFieldSpec> out;
    std::set<QString> ids;
    std::set<LabelFieldKind> kinds;
    if (value.is_array()) {
        for (const json &entry : value) {
            if (!entry.is_object()) {
                continue;
            }
            auto spec = fieldFromJson(entry);
            if (!spec || !ids.insert(spec->id).second) {
                continue;
            }
            kinds.insert(spec->field);
            out.push_back(std::move(*spec));
        }
    }
    for (const LabelFieldSpec &spec : defaultLabelFields()) {
        if (!kinds.contains(spec.field)) {
            out.push_back(spec);
        }
    }
    return out;
}

LabelTemplate templateFromJson(const json &value)
{
    if (!value.is_object()) {
        throw std::invalid_argument("label template: not an object");
    }
    const auto id = value.find("id");
    if (id == value.end() || !id->is_string()) {
        throw std::invalid_argument("label template: no text id");
    }
    LabelTemplate out;
    out.id = QString::fromStdString(id->get<std::string>());
    out.name = textAt(value, "name").value_or(QString());
    out.widthMm = sizeAt(value, "widthMm", 50);
    out.heightMm = sizeAt(value, "heightMm", 30);
    out.gapMm = sizeAt(value, "gapMm", 2);
    out.symbology = labelSymbologyFromName(textAt(value, "symbology"));
    out.align = labelAlignFromName(textAt(value, "align"));
    out.textScale = labelTextScaleFromName(textAt(value, "textScale"));
    out.narrowBarDots = std::clamp(intAt(value, "narrowBarDots").value_or(2), 1, 3);
    out.priceShowSymbol = boolAt(value, "priceShowSymbol").value_or(true);
    out.priceTrimZeros = boolAt(value, "priceTrimZeros").value_or(false);
    const auto margins = value.find("margins");
    out.margins = margins == value.end() ? LabelMargins {} : marginsFromJson(*margins);
    const auto fields = value.find("fields");
    out.fields = normalizeLabelFields(fields == value.end() ? json() : *fields);
    return out;
}

} // namespace korvo::printing::label_template_json
