#pragma once

#include "features/printing/data/labels/label_template.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace korvo::printing {

// Lengths are printer dots at 8 dots per millimetre.
inline constexpr int kLabelDotsPerMm = 8;

// A built-in TSPL font ("1" to "5") as a field uses it.
struct LabelFont {
    QString name;
    int glyphWidth = 0;
    int lineHeight = 0; // spacing included

    // Steps along the printer's fonts, saturating at "1" and "5"; the line keeps its spacing.
    LabelFont scaledBy(int steps) const;
    bool operator==(const LabelFont &) const = default;
};

// Glyph height of a TSPL font; 12 for an unknown name.
int labelGlyphHeight(const QString &fontName);
// 700 above font "3", 500 for "3", 400 below (an unknown name counts as "1").
int labelFontWeightValue(const QString &fontName);

// The price with exactly `decimals` decimals (held to 0..4), trailing zeros trimmed on request,
// then a space and the symbol when shown.
QString barcodeLabelPriceText(
    const QString &currencySymbol, int decimals, bool showSymbol, bool trimZeros, double price);
// Empty for none; else the translated prefix and the date as dd/MM/yyyy in Latin digits.
QString barcodeLabelExpiryText(const std::optional<QDate> &date);

// Module counts of the symbols the printer and the preview draw, quiet zones excluded; none
// when the text cannot be encoded.
std::optional<int> code128ModuleCount(const QString &text);
std::optional<int> qrModuleCount(const QString &text); // error correction M, modules a side

// The label less its margins.
struct LabelFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    static LabelFrame of(const LabelTemplate &value);
    bool operator==(const LabelFrame &) const = default;
};

// One text line or rule of a laid-out label.
struct LabelBand {
    LabelFieldSpec spec;
    QString text;
    int x = 0;
    int y = 0;
    int width = 0; // glyph width x characters, or the rule's length
    int height = 0; // the font's line height, or 2 for a rule
    QString font; // "1" for a rule
    int maxWidth = 0; // room the text has
    LabelAlign align = LabelAlign::center;
};

// The product texts a label shows, already formatted.
struct LabelTexts {
    QString barcode;
    QString company;
    QString expiry;
    QString name;
    QString price;
    QString sku;
};

// A template and one product's texts laid out in dots. The printer program, the warnings and
// the preview all draw from this one value.
struct TsplLabelLayout {
    LabelTemplate labelTemplate; // narrow bar held to 1..3
    QString barcode;
    int widthDots = 0;
    int heightDots = 0;
    LabelFrame frame;
    bool hasCode = false;
    int codeX = 0;
    int codeY = 0;
    int codeWidth = 0;
    int codeHeight = 0;
    int qrCellDots = 0; // 0 for Code 128
    bool unencodable = false;
    bool qrCellTooSmall = false;
    bool numberUnderCode = false; // the printer prints the digits under the bars
    bool tooTall = false;
    std::vector<LabelBand> bands; // drawing order; the code is not a band

    // QR templates put the square beside a column of texts; the others stack texts and bars.
    static TsplLabelLayout ofTemplate(const LabelTexts &texts, const LabelTemplate &value);
    std::optional<LabelBand> nameBand() const;
};

} // namespace korvo::printing
