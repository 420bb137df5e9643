#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace korvo {

struct KorvoPalette;

// One text style as a value: documents, charts and widgets turn it into a QFont at draw time.
struct KorvoTextStyle {
    QString family = QStringLiteral("Cairo");
    double size = 14; // logical pixels
    int weight = 400; // 100..900
    double letterSpacing = 0; // logical pixels
    double lineHeight = 1.5; // multiple of the size
    QRgb color = 0xFF000000;
    bool tabular = false; // equal-width digits

    KorvoTextStyle withSize(double newSize) const;
    KorvoTextStyle withWeight(int newWeight) const;
    KorvoTextStyle withColor(QRgb newColor) const;
    KorvoTextStyle withColor(const QColor &newColor) const { return withColor(newColor.rgba()); }
    KorvoTextStyle withLineHeight(double newLineHeight) const;
    QColor qcolor() const { return QColor::fromRgba(color); }
    // The font of this style, its size multiplied by the text-size factor.
    QFont font(double scale = 1.0) const;
    // Height of one line (size × line height × scale).
    double lineHeightPx(double scale = 1.0) const { return size * lineHeight * scale; }

    bool operator==(const KorvoTextStyle &) const = default;
};

struct KorvoTextStyles {
    KorvoTextStyle display, h1, h2, h3, body, table, tableStrong, label, caption, overline, numeric;
};

namespace KorvoText {
// The set built from a palette: the dark set for the dark instance, else the light set.
const KorvoTextStyles &of(const KorvoPalette &palette);
const KorvoTextStyles &active();
inline const KorvoTextStyle &display()
{
    return active().display;
}
inline const KorvoTextStyle &h1()
{
    return active().h1;
}
inline const KorvoTextStyle &h2()
{
    return active().h2;
}
inline const KorvoTextStyle &h3()
{
    return active().h3;
}
inline const KorvoTextStyle &body()
{
    return active().body;
}
inline const KorvoTextStyle &table()
{
    return active().table;
}
inline const KorvoTextStyle &tableStrong()
{
    return active().tableStrong;
}
inline const KorvoTextStyle &label()
{
    return active().label;
}
inline const KorvoTextStyle &caption()
{
    return active().caption;
}
inline const KorvoTextStyle &overline()
{
    return active().overline;
}
inline const KorvoTextStyle &numeric()
{
    return active().numeric;
}
KorvoTextStyle tabular(const KorvoTextStyle &style);
} // namespace KorvoText

} // namespace korvo
