#include "features/printing/data/labels/label_layout.h"

#include "core/document/barcode_element.h"
#include "core/localisation/translator.h"
#include "core/utils/number_text.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>

namespace korvo::printing {

namespace {
namespace label_layout_cpp {

// Cells of the printer's fonts "1" to "5".
constexpr std::array<int, 5> kGlyphWidth { 8, 12, 16, 24, 32 };
constexpr std::array<int, 5> kGlyphHeight { 12, 20, 24, 32, 48 };

std::optional<int> fontNumber(const QString &name)
{
    bool ok = false;
    const int n = name.toInt(&ok);
    return ok && n >= 1 && n <= 5 ? std::optional(n) : std::nullopt;
}

LabelFont font(int number, int lineHeight)
{
    return { QString::number(number), kGlyphWidth[size_t(number - 1)], lineHeight };
}

LabelFont stackedBase(LabelFieldKind kind)
{
    switch (kind) {
    case LabelFieldKind::price:
        return font(4, 35);
    case LabelFieldKind::number:
        return font(3, 28);
    case LabelFieldKind::name:
        return font(3, 30);
    default:
        return font(2, 24);
    }
}

LabelFont sideBase(LabelFieldKind kind)
{
    return kind == LabelFieldKind::number ? font(2, 28) : stackedBase(kind);
}

std::optional<int> moduleExtent(const doc::BarcodeModules &modules)
{
    if (modules.bars.empty()) {
        return std::nullopt;
    }
    double left = modules.bars.front().left();
    double right = modules.bars.front().right();
    for (const QRectF &bar : modules.bars) {
        left = std::min(left, bar.left());
        right = std::max(right, bar.right());
    }
    const int count = int(std::lround(right - left));
    return count > 0 ? std::optional(count) : std::nullopt;
}

struct DrawnField {
    LabelFieldSpec spec;
    QString text;
    std::optional<LabelFont> font;
    int height = 0;
};

std::vector<DrawnField> drawnFields(const LabelTexts &texts, const LabelTemplate &value)
{
    std::vector<DrawnField> out;
    for (const LabelFieldSpec &spec : value.fields) {
        if (!spec.visible) {
            continue;
        }
        QString text;
        switch (spec.field) {
        case LabelFieldKind::barcode:
            if (texts.barcode.isEmpty()) {
                continue;
            }
            break;
        case LabelFieldKind::divider:
            break;
        case LabelFieldKind::number:
            text = texts.barcode;
            break;
        case LabelFieldKind::text:
            text = spec.text;
            break;
        case LabelFieldKind::company:
            text = texts.company;
            break;
        case LabelFieldKind::price:
            text = texts.price;
            break;
        case LabelFieldKind::name:
            text = texts.name;
            break;
        case LabelFieldKind::expiry:
            text = texts.expiry;
            break;
        case LabelFieldKind::sku:
            text = texts.sku;
            break;
        }
        if (text.isEmpty() && spec.field != LabelFieldKind::barcode
            && spec.field != LabelFieldKind::divider) {
            continue;
        }
        out.push_back({ spec, text, std::nullopt, 0 });
    }
    return out;
}

bool hasBarcode(const std::vector<DrawnField> &fields)
{
    return std::any_of(fields.begin(), fields.end(),
        [](const DrawnField &f) { return f.spec.field == LabelFieldKind::barcode; });
}

LabelBand rule(const LabelFieldSpec &spec, int x, int y, int length)
{
    LabelBand band;
    band.spec = spec;
    band.x = x;
    band.y = y;
    band.width = length;
    band.height = 2;
    band.font = QStringLiteral("1");
    band.maxWidth = length;
    band.align = LabelAlign::left;
    return band;
}

LabelBand textBand(
    const DrawnField &field, const LabelFont &font, int x, int y, int maxWidth, LabelAlign align)
{
    LabelBand band;
    band.spec = field.spec;
    band.text = field.text;
    band.x = x;
    band.y = y;
    band.width = font.glyphWidth * int(field.text.size());
    band.height = font.lineHeight;
    band.font = font.name;
    band.maxWidth = maxWidth;
    band.align = align;
    return band;
}

int alignedX(const LabelFrame &frame, int width, LabelAlign align)
{
    int x = frame.x + (frame.width - width) / 2;
    if (align == LabelAlign::left) {
        x = frame.x + 8;
    } else if (align == LabelAlign::right) {
        x = frame.x + frame.width - width - 8;
    }
    return std::max(x, frame.x);
}

TsplLabelLayout base(const LabelTexts &texts, const LabelTemplate &value)
{
    TsplLabelLayout out;
    out.labelTemplate = value;
    out.labelTemplate.narrowBarDots = std::clamp(value.narrowBarDots, 1, 3);
    out.barcode = texts.barcode;
    out.widthDots = value.widthMm * kLabelDotsPerMm;
    out.heightDots = value.heightMm * kLabelDotsPerMm;
    out.frame = LabelFrame::of(value);
    return out;
}

TsplLabelLayout stacked(const LabelTexts &texts, const LabelTemplate &value)
{
    TsplLabelLayout out = base(texts, value);
    const LabelTemplate &tpl = out.labelTemplate;
    const LabelFrame &frame = out.frame;
    std::vector<DrawnField> fields = drawnFields(texts, tpl);
    out.hasCode = hasBarcode(fields);
    const auto firstBarcode = std::find_if(fields.begin(), fields.end(),
        [](const DrawnField &f) { return f.spec.field == LabelFieldKind::barcode; });
    const auto firstNumber = std::find_if(fields.begin(), fields.end(),
        [](const DrawnField &f) { return f.spec.field == LabelFieldKind::number; });
    out.numberUnderCode = out.hasCode && firstNumber != fields.end() && firstNumber == firstBarcode + 1;

    const int scaleStep = labelTextScaleStep(tpl.textScale);
    int sum = 0;
    for (DrawnField &field : fields) {
        if (field.spec.field == LabelFieldKind::barcode) {
            field.height = 0;
        } else if (field.spec.field == LabelFieldKind::divider) {
            field.height = 8;
        } else if (field.spec.field == LabelFieldKind::number && out.numberUnderCode) {
            field.font = font(3, 28);
            field.height = 28;
        } else {
            field.font = stackedBase(field.spec.field).scaledBy(scaleStep + field.spec.fontStep);
            field.height = field.font->lineHeight;
        }
        sum += field.height;
    }

    const int free = frame.height - (33 + sum);
    out.codeHeight = free >= 40 ? free : 40;
    const int top = out.hasCode || free < 0 ? 0 : free / 2;
    const auto modules = code128ModuleCount(texts.barcode);
    out.codeWidth = modules ? *modules * tpl.narrowBarDots : frame.width - 16;
    out.codeX
        = alignedX(frame, out.codeWidth, tpl.specOfKind(LabelFieldKind::barcode).align.value_or(tpl.align));

    int y = frame.y + top + 8;
    out.codeY = y;
    for (const DrawnField &field : fields) {
        switch (field.spec.field) {
        case LabelFieldKind::barcode:
            out.codeY = y;
            y += out.codeHeight + 5;
            continue;
        case LabelFieldKind::divider:
            out.bands.push_back(rule(field.spec, frame.x + 8, y + 3, std::max(frame.width - 16, 0)));
            y += 8;
            continue;
        default:
            break;
        }
        if (field.spec.field == LabelFieldKind::number && out.numberUnderCode) {
            LabelBand band = textBand(field, *field.font, out.codeX, y, frame.width, LabelAlign::center);
            band.width = out.codeWidth;
            out.bands.push_back(band);
            y += 28;
            continue;
        }
        const LabelAlign align = field.spec.align.value_or(tpl.align);
        const int width = field.font->glyphWidth * int(field.text.size());
        out.bands.push_back(
            textBand(field, *field.font, alignedX(frame, width, align), y, frame.width, align));
        y += field.font->lineHeight;
    }
    out.tooTall = out.hasCode ? free < 40 : free < 0;
    out.unencodable = out.hasCode && !modules;
    return out;
}

TsplLabelLayout sideBySide(const LabelTexts &texts, const LabelTemplate &value)
{
    TsplLabelLayout out = base(texts, value);
    const LabelTemplate &tpl = out.labelTemplate;
    const LabelFrame &frame = out.frame;
    std::vector<DrawnField> fields = drawnFields(texts, tpl);
    out.hasCode = hasBarcode(fields);
    const auto modules = out.hasCode ? qrModuleCount(texts.barcode) : std::nullopt;
    const int h = frame.height;
    const int w = frame.width;
    const int cap = int(w * 0.4);
    const int rawCell = modules && *modules > 0 ? std::min(h - 16, cap) / *modules : 0;
    const int cell = modules ? std::clamp(rawCell, 3, 4) : 0;
    const int side = modules ? *modules * cell : 0;
    const bool onRight = tpl.align == LabelAlign::right;

    if (!out.hasCode) {
        out.codeX = frame.x + 8;
        out.codeY = frame.y + 8;
    } else {
        out.codeX = onRight ? std::max(frame.x, frame.x + w - side - 4 * cell) : frame.x + 4 * cell;
        out.codeY = std::max(frame.y, frame.y + (h - side) / 2);
    }
    const int block = out.hasCode ? side + 8 * cell : 0;
    const int columnOffset = !out.hasCode || onRight ? 8 : block;
    const int columnWidth = std::max(w - columnOffset - (onRight ? block : 8), 0);
    const int columnLeft = frame.x + columnOffset;

    const int scaleStep = labelTextScaleStep(tpl.textScale);
    int sum = 0;
    for (DrawnField &field : fields) {
        if (field.spec.field == LabelFieldKind::barcode) {
            field.height = 0;
        } else if (field.spec.field == LabelFieldKind::divider) {
            field.height = 8;
        } else {
            LabelFont f = sideBase(field.spec.field).scaledBy(scaleStep + field.spec.fontStep);
            if (field.spec.field == LabelFieldKind::price && f.glyphWidth * field.text.size() > columnWidth) {
                f = font(3, 30);
            }
            field.font = f;
            field.height = f.lineHeight;
        }
        sum += field.height;
    }

    int y = std::max(frame.y + 8, frame.y + (h - sum) / 2);
    for (const DrawnField &field : fields) {
        if (field.spec.field == LabelFieldKind::divider) {
            out.bands.push_back(rule(field.spec, columnLeft, y + 3, columnWidth));
        } else if (field.spec.field != LabelFieldKind::barcode) {
            const LabelAlign align = field.spec.align.value_or(tpl.align);
            const int width = field.font->glyphWidth * int(field.text.size());
            const int spare = columnWidth - width;
            int offset = align == LabelAlign::left ? 0 : align == LabelAlign::center ? spare / 2 : spare;
            if (offset < 0) {
                offset = 0;
            }
            out.bands.push_back(textBand(field, *field.font, columnLeft + offset, y, columnWidth, align));
        }
        y += field.height;
    }
    out.tooTall = h < sum;
    out.unencodable = out.hasCode && !modules;
    out.qrCellTooSmall = out.hasCode && modules && rawCell < 3;
    out.qrCellDots = cell;
    out.codeWidth = side;
    out.codeHeight = side;
    return out;
}

} // namespace label_layout_cpp
} // namespace

using namespace label_layout_cpp;

LabelFont LabelFont::scaledBy(int steps) const
{
    const auto number = fontNumber(name);
    if (steps == 0 || !number) {
        return *this;
    }
    const int target = std::clamp(*number + steps, 1, 5);
    if (target == *number) {
        return *this;
    }
    return font(target, lineHeight + kGlyphHeight[size_t(target - 1)] - kGlyphHeight[size_t(*number - 1)]);
}

int labelGlyphHeight(const QString &fontName)
{
    const auto number = fontNumber(fontName);
    return number ? kGlyphHeight[size_t(*number - 1)] : 12;
}

int labelFontWeightValue(const QString &fontName)
{
    const int number = fontNumber(fontName).value_or(1);
    return number > 3 ? 700 : number == 3 ? 500 : 400;
}

QString barcodeLabelPriceText(
    const QString &currencySymbol, int decimals, bool showSymbol, bool trimZeros, double price)
{
    QString text = number_text::fixed(price, std::clamp(decimals, 0, 4));
    if (trimZeros && text.contains(u'.')) {
        static const QRegularExpression trailing(QStringLiteral("\\.?0+$"));
        const auto match = trailing.match(text);
        if (match.hasMatch()) {
            text.remove(match.capturedStart(), match.capturedLength());
        }
    }
    if (showSymbol && !currencySymbol.isEmpty()) {
        text += u' ' + currencySymbol;
    }
    return text;
}

QString barcodeLabelExpiryText(const std::optional<QDate> &date)
{
    if (!date) {
        return {};
    }
    return l10n::text(u"label_expiry_prefix") + u' ' + date->toString(QStringLiteral("dd/MM/yyyy"));
}

std::optional<int> code128ModuleCount(const QString &text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    try {
        return moduleExtent(doc::code128Modules(text));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<int> qrModuleCount(const QString &text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    try {
        return moduleExtent(doc::qrModules(text.toUtf8()));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

LabelFrame LabelFrame::of(const LabelTemplate &value)
{
    const LabelMargins m = value.margins.clampedTo(value.widthMm, value.heightMm);
    return { m.left * kLabelDotsPerMm, m.top * kLabelDotsPerMm,
        (value.widthMm - m.left - m.right) * kLabelDotsPerMm,
        (value.heightMm - m.top - m.bottom) * kLabelDotsPerMm };
}

TsplLabelLayout TsplLabelLayout::ofTemplate(const LabelTexts &texts, const LabelTemplate &value)
{
    return value.symbology == LabelSymbology::qr ? sideBySide(texts, value) : stacked(texts, value);
}

std::optional<LabelBand> TsplLabelLayout::nameBand() const
{
    const auto it = std::find_if(
        bands.begin(), bands.end(), [](const LabelBand &b) { return b.spec.field == LabelFieldKind::name; });
    return it != bands.end() ? std::optional(*it) : std::nullopt;
}

} // namespace korvo::printing
