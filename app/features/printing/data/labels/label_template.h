#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace korvo::printing {

enum class LabelSymbology { code128, qr };
enum class LabelAlign { left, center, right };
enum class LabelTextScale { small, normal, large };
enum class LabelFieldKind { company, price, barcode, number, name, expiry, sku, text, divider };

// Value names are also the JSON texts. Unknown names fall back as the stored format requires:
// symbology to code128, alignment to center, scale to normal; a kind to none.
QString labelSymbologyName(LabelSymbology value);
QString labelAlignName(LabelAlign value);
QString labelTextScaleName(LabelTextScale value);
QString labelFieldKindName(LabelFieldKind value);
LabelSymbology labelSymbologyFromName(const std::optional<QString> &name);
LabelAlign labelAlignFromName(const std::optional<QString> &name);
LabelTextScale labelTextScaleFromName(const std::optional<QString> &name);
std::optional<LabelFieldKind> labelFieldKindFromName(const std::optional<QString> &name);
// Font steps the scale adds to every text field: -1, 0, +1.
int labelTextScaleStep(LabelTextScale value);

// A base-36 stamp of the current time in microseconds; ids of new templates and added fields.
QString labelIdStamp();

struct LabelFieldSpec {
    QString id;
    LabelFieldKind field = LabelFieldKind::text;
    bool visible = true;
    int fontStep = 0; // -2..2
    QString text;
    std::optional<LabelAlign> align; // none: the template's

    static LabelFieldSpec ofKind(LabelFieldKind kind, bool visible, int fontStep = 0);
    // A new visible field with a fresh id ("<kind>_<stamp>").
    static LabelFieldSpec create(LabelFieldKind kind);

    LabelFieldSpec withVisible(bool value) const;
    LabelFieldSpec withFontStep(int value) const; // clamped to -2..2
    LabelFieldSpec withText(QString value) const;
    LabelFieldSpec withAlign(std::optional<LabelAlign> value) const;

    bool operator==(const LabelFieldSpec &) const = default;
};

struct LabelMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // Left and right within a third of the width, top and bottom within a third of the height,
    // never above 20 mm.
    LabelMargins clampedTo(int widthMm, int heightMm) const;
    bool operator==(const LabelMargins &) const = default;
};

// company hidden, price, barcode, number, name visible, expiry and sku hidden.
std::vector<LabelFieldSpec> defaultLabelFields();

struct LabelTemplate {
    QString id;
    QString name;
    int widthMm = 50;
    int heightMm = 30;
    int gapMm = 2;
    LabelSymbology symbology = LabelSymbology::code128;
    LabelAlign align = LabelAlign::center;
    LabelTextScale textScale = LabelTextScale::normal;
    int narrowBarDots = 2; // 1..3
    bool priceShowSymbol = true;
    bool priceTrimZeros = false;
    LabelMargins margins;
    std::vector<LabelFieldSpec> fields = defaultLabelFields();

    // The template on the loaded roll (printing any template on the roll in the printer).
    LabelTemplate onRoll(int width, int height, int gap) const;

    // Field operations; each gives a new template.
    // The first spec of the kind, else a hidden one of it (not added).
    LabelFieldSpec specOfKind(LabelFieldKind kind) const;
    std::optional<LabelFieldSpec> specById(const QString &specId) const;
    bool isVisible(LabelFieldKind kind) const { return specOfKind(kind).visible; }
    LabelTemplate withVisible(const QString &specId, bool value) const;
    LabelTemplate withFontStep(const QString &specId, int step) const;
    LabelTemplate withText(const QString &specId, const QString &value) const;
    LabelTemplate withAlign(const QString &specId, std::optional<LabelAlign> value) const;
    LabelTemplate withAddedField(const LabelFieldSpec &spec) const;
    // Only free texts and dividers can be removed; otherwise the template is returned as it is.
    LabelTemplate withoutField(const QString &specId) const;
    LabelTemplate movedField(int from, int to) const;

    bool operator==(const LabelTemplate &) const = default;
};

// What changed between two versions, so the undo history folds a burst of edits of one control
// into one step.
QString labelTemplateEditTag(const LabelTemplate &previous, const LabelTemplate &next);

} // namespace korvo::printing
