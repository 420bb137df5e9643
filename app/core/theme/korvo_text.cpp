#include "core/theme/korvo_text.h"

#include "core/theme/korvo_palette.h"

#include <QGuiApplication>
#include <QScreen>

namespace korvo {

namespace {
namespace korvo_text {

KorvoTextStyles build(const KorvoPalette &p)
{
    KorvoTextStyle base;
    base.color = p.ink;
    auto style = [&base](double size, int weight, double lineHeight) {
        KorvoTextStyle s = base;
        s.size = size;
        s.weight = weight;
        s.lineHeight = lineHeight;
        return s;
    };
    KorvoTextStyles set;
    set.display = style(28, 700, 1.2);
    set.display.letterSpacing = -0.56;
    set.h1 = style(22, 700, 1.2);
    set.h2 = style(18, 600, 1.35);
    set.h3 = style(15, 600, 1.35);
    set.body = style(14, 400, 1.5);
    set.table = style(13, 400, 1.35).withColor(p.ink2);
    set.tableStrong = set.table.withWeight(600).withColor(p.ink);
    set.label = style(12, 600, 1.35).withColor(p.ink2);
    set.caption = style(11, 500, 1.35).withColor(p.ink3);
    set.overline = style(11, 600, 1.35).withColor(p.ink4);
    set.overline.letterSpacing = 0.66;
    set.numeric = style(15, 600, 1.5);
    set.numeric.tabular = true;
    return set;
}

} // namespace korvo_text
} // namespace

KorvoTextStyle KorvoTextStyle::withSize(double newSize) const
{
    KorvoTextStyle s = *this;
    s.size = newSize;
    return s;
}

KorvoTextStyle KorvoTextStyle::withWeight(int newWeight) const
{
    KorvoTextStyle s = *this;
    s.weight = newWeight;
    return s;
}

KorvoTextStyle KorvoTextStyle::withColor(QRgb newColor) const
{
    KorvoTextStyle s = *this;
    s.color = newColor;
    return s;
}

KorvoTextStyle KorvoTextStyle::withLineHeight(double newLineHeight) const
{
    KorvoTextStyle s = *this;
    s.lineHeight = newLineHeight;
    return s;
}

QFont KorvoTextStyle::font(double scale) const
{
    QFont f(family);
    // Sizes are logical pixels; QFont only takes whole pixel sizes, so go through points.
    double dpi = 96.0;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        dpi = screen->logicalDotsPerInchY();
    }
    const double px = size * scale;
    if (px > 0) {
        f.setPointSizeF(px * 72.0 / dpi);
    }
    f.setWeight(static_cast<QFont::Weight>(weight));
    if (letterSpacing != 0) {
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    }
    // Digits of the bundled families are tabular already; Qt 6.4 has no per-font feature switch.
    return f;
}

const KorvoTextStyles &KorvoText::of(const KorvoPalette &palette)
{
    if (&palette == &KorvoPalette::dark()) {
        static const KorvoTextStyles darkSet = korvo_text::build(KorvoPalette::dark());
        return darkSet;
    }
    static const KorvoTextStyles lightSet = korvo_text::build(KorvoPalette::light());
    return lightSet;
}

const KorvoTextStyles &KorvoText::active()
{
    return of(KorvoPalette::active());
}

KorvoTextStyle KorvoText::tabular(const KorvoTextStyle &style)
{
    KorvoTextStyle s = style;
    s.tabular = true;
    return s;
}

} // namespace korvo
