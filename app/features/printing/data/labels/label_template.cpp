#include "features/printing/data/labels/label_template.h"

#include "features/printing/data/invoice_template.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace korvo::printing {

namespace {
namespace label_template_cpp {

const std::array<const char16_t *, 2> kSymbologies { u"code128", u"qr" };
const std::array<const char16_t *, 3> kAligns { u"left", u"center", u"right" };
const std::array<const char16_t *, 3> kScales { u"small", u"normal", u"large" };
const std::array<const char16_t *, 9> kKinds { u"company", u"price", u"barcode", u"number", u"name",
    u"expiry", u"sku", u"text", u"divider" };

template <size_t N>
int indexOf(const std::array<const char16_t *, N> &names, const std::optional<QString> &name)
{
    if (!name) {
        return -1;
    }
    for (size_t i = 0; i < N; ++i) {
        if (*name == QStringView(names[i])) {
            return int(i);
        }
    }
    return -1;
}

int clampStep(int step)
{
    return std::clamp(step, -2, 2);
}

template <typename F> LabelTemplate mapFields(const LabelTemplate &source, const QString &id, F change)
{
    LabelTemplate out = source;
    for (LabelFieldSpec &spec : out.fields) {
        if (spec.id == id) {
            spec = change(spec);
        }
    }
    return out;
}

} // namespace label_template_cpp
} // namespace

using namespace label_template_cpp;

QString labelSymbologyName(LabelSymbology value)
{
    return QString::fromUtf16(kSymbologies[size_t(value)]);
}

QString labelAlignName(LabelAlign value)
{
    return QString::fromUtf16(kAligns[size_t(value)]);
}

QString labelTextScaleName(LabelTextScale value)
{
    return QString::fromUtf16(kScales[size_t(value)]);
}

QString labelFieldKindName(LabelFieldKind value)
{
    return QString::fromUtf16(kKinds[size_t(value)]);
}

LabelSymbology labelSymbologyFromName(const std::optional<QString> &name)
{
    return name == QStringLiteral("qr") ? LabelSymbology::qr : LabelSymbology::code128;
}

LabelAlign labelAlignFromName(const std::optional<QString> &name)
{
    const int i = indexOf(kAligns, name);
    return i < 0 ? LabelAlign::center : LabelAlign(i);
}

LabelTextScale labelTextScaleFromName(const std::optional<QString> &name)
{
    const int i = indexOf(kScales, name);
    return i < 0 ? LabelTextScale::normal : LabelTextScale(i);
}

std::optional<LabelFieldKind> labelFieldKindFromName(const std::optional<QString> &name)
{
    const int i = indexOf(kKinds, name);
    return i < 0 ? std::nullopt : std::optional(LabelFieldKind(i));
}

int labelTextScaleStep(LabelTextScale value)
{
    return int(value) - 1;
}

QString labelIdStamp()
{
    // Template ids of every kind share one form.
    return InvoiceTemplate::newId();
}

LabelFieldSpec LabelFieldSpec::ofKind(LabelFieldKind kind, bool visible, int fontStep)
{
    LabelFieldSpec spec;
    spec.id = labelFieldKindName(kind);
    spec.field = kind;
    spec.visible = visible;
    spec.fontStep = fontStep;
    return spec;
}

LabelFieldSpec LabelFieldSpec::create(LabelFieldKind kind)
{
    LabelFieldSpec spec = ofKind(kind, true);
    spec.id = labelFieldKindName(kind) + u'_' + labelIdStamp();
    return spec;
}

LabelFieldSpec LabelFieldSpec::withVisible(bool value) const
{
    LabelFieldSpec out = *this;
    out.visible = value;
    return out;
}

LabelFieldSpec LabelFieldSpec::withFontStep(int value) const
{
    LabelFieldSpec out = *this;
    out.fontStep = clampStep(value);
    return out;
}

LabelFieldSpec LabelFieldSpec::withText(QString value) const
{
    LabelFieldSpec out = *this;
    out.text = std::move(value);
    return out;
}

LabelFieldSpec LabelFieldSpec::withAlign(std::optional<LabelAlign> value) const
{
    LabelFieldSpec out = *this;
    out.align = value;
    return out;
}

LabelMargins LabelMargins::clampedTo(int widthMm, int heightMm) const
{
    const int sideCap = std::max(0, std::min(widthMm / 3, 20));
    const int endCap = std::max(0, std::min(heightMm / 3, 20));
    LabelMargins out;
    out.left = std::clamp(left, 0, sideCap);
    out.right = std::clamp(right, 0, sideCap);
    out.top = std::clamp(top, 0, endCap);
    out.bottom = std::clamp(bottom, 0, endCap);
    return out;
}

std::vector<LabelFieldSpec> defaultLabelFields()
{
    using K = LabelFieldKind;
    return { LabelFieldSpec::ofKind(K::company, false), LabelFieldSpec::ofKind(K::price, true),
        LabelFieldSpec::ofKind(K::barcode, true), LabelFieldSpec::ofKind(K::number, true),
        LabelFieldSpec::ofKind(K::name, true), LabelFieldSpec::ofKind(K::expiry, false),
        LabelFieldSpec::ofKind(K::sku, false) };
}

LabelTemplate LabelTemplate::onRoll(int width, int height, int gap) const
{
    LabelTemplate out = *this;
    out.widthMm = width;
    out.heightMm = height;
    out.gapMm = gap;
    return out;
}

LabelFieldSpec LabelTemplate::specOfKind(LabelFieldKind kind) const
{
    const auto it = std::find_if(
        fields.begin(), fields.end(), [kind](const LabelFieldSpec &s) { return s.field == kind; });
    return it != fields.end() ? *it : LabelFieldSpec::ofKind(kind, false);
}

std::optional<LabelFieldSpec> LabelTemplate::specById(const QString &specId) const
{
    const auto it
        = std::find_if(fields.begin(), fields.end(), [&](const LabelFieldSpec &s) { return s.id == specId; });
    return it != fields.end() ? std::optional(*it) : std::nullopt;
}

LabelTemplate LabelTemplate::withVisible(const QString &specId, bool value) const
{
    return mapFields(*this, specId, [value](const LabelFieldSpec &s) { return s.withVisible(value); });
}

LabelTemplate LabelTemplate::withFontStep(const QString &specId, int step) const
{
    return mapFields(*this, specId, [step](const LabelFieldSpec &s) { return s.withFontStep(step); });
}

LabelTemplate LabelTemplate::withText(const QString &specId, const QString &value) const
{
    return mapFields(*this, specId, [&value](const LabelFieldSpec &s) { return s.withText(value); });
}

LabelTemplate LabelTemplate::withAlign(const QString &specId, std::optional<LabelAlign> value) const
{
    return mapFields(*this, specId, [value](const LabelFieldSpec &s) { return s.withAlign(value); });
}

LabelTemplate LabelTemplate::withAddedField(const LabelFieldSpec &spec) const
{
    LabelTemplate out = *this;
    out.fields.push_back(spec);
    return out;
}

LabelTemplate LabelTemplate::withoutField(const QString &specId) const
{
    const auto found = specById(specId);
    if (!found || (found->field != LabelFieldKind::text && found->field != LabelFieldKind::divider)) {
        return *this;
    }
    LabelTemplate out = *this;
    std::erase_if(out.fields, [&](const LabelFieldSpec &s) { return s.id == specId; });
    return out;
}

LabelTemplate LabelTemplate::movedField(int from, int to) const
{
    const int count = int(fields.size());
    if (from < 0 || from >= count) {
        return *this;
    }
    LabelTemplate out = *this;
    const LabelFieldSpec moved = out.fields[size_t(from)];
    out.fields.erase(out.fields.begin() + from);
    const int at = std::clamp(to, 0, count - 1);
    out.fields.insert(out.fields.begin() + at, moved);
    return out;
}

QString labelTemplateEditTag(const LabelTemplate &previous, const LabelTemplate &next)
{
    const auto &a = previous;
    const auto &b = next;
    if (a.name != b.name) {
        return QStringLiteral("name");
    }
    if (a.widthMm != b.widthMm) {
        return QStringLiteral("width");
    }
    if (a.heightMm != b.heightMm) {
        return QStringLiteral("height");
    }
    if (a.gapMm != b.gapMm) {
        return QStringLiteral("gap");
    }
    if (a.margins.left != b.margins.left) {
        return QStringLiteral("margin:left");
    }
    if (a.margins.right != b.margins.right) {
        return QStringLiteral("margin:right");
    }
    if (a.margins.top != b.margins.top) {
        return QStringLiteral("margin:top");
    }
    if (a.margins.bottom != b.margins.bottom) {
        return QStringLiteral("margin:bottom");
    }
    if (a.symbology != b.symbology) {
        return QStringLiteral("symbology");
    }
    if (a.align != b.align) {
        return QStringLiteral("align");
    }
    if (a.textScale != b.textScale) {
        return QStringLiteral("textScale");
    }
    if (a.narrowBarDots != b.narrowBarDots) {
        return QStringLiteral("narrowBar");
    }
    if (a.priceShowSymbol != b.priceShowSymbol) {
        return QStringLiteral("priceSymbol");
    }
    if (a.priceTrimZeros != b.priceTrimZeros) {
        return QStringLiteral("priceZeros");
    }
    if (a.fields.size() != b.fields.size()) {
        return QStringLiteral("fields:") + QString::number(b.fields.size());
    }
    for (const LabelFieldSpec &spec : b.fields) {
        const auto before = a.specById(spec.id);
        if (!before) {
            return QStringLiteral("fields:") + spec.id;
        }
        if (before->visible != spec.visible) {
            return QStringLiteral("visible:") + spec.id;
        }
        if (before->fontStep != spec.fontStep) {
            return QStringLiteral("font:") + spec.id;
        }
        if (before->text != spec.text) {
            return QStringLiteral("text:") + spec.id;
        }
        if (before->align != spec.align) {
            return QStringLiteral("align:") + spec.id;
        }
    }
    return QStringLiteral("order");
}

} // namespace korvo::printing
