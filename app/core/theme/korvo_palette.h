#pragma once

#include <QColor>

namespace korvo {

// The 31 colours of one mode. Exactly two instances exist (light and dark); screens never
// make their own, so "is the dark palette active" is a comparison of addresses.
struct KorvoPalette {
    QRgb bg, bgSunken, surface, surface2, surface3, overlay;
    QRgb line, lineSoft, lineStrong;
    QRgb ink, ink2, ink3, ink4;
    QRgb brand50, brand100, brand700;
    QRgb accent50, accent600, accent700;
    QRgb successBg, successBorder, successInk;
    QRgb warningBg, warningBorder, warningInk;
    QRgb errorBg, errorBorder, errorInk;
    QRgb infoBg, infoBorder, infoInk;

    static const KorvoPalette &light();
    static const KorvoPalette &dark();
    // The palette every component reads at paint time: the one of the current `Appearance`.
    static const KorvoPalette &active();
    static bool isDark();
};

// Accessors of the active palette plus the colours that are the same in both modes.
namespace KorvoColors {
inline constexpr QRgb brand = 0xFF3D4FE0;
inline constexpr QRgb brandBright = 0xFF4F5EE6;
inline constexpr QRgb accent = 0xFFF58634;
inline constexpr QRgb danger = 0xFFE04E4E;
inline constexpr QRgb success = 0xFF1FAE6B;
inline constexpr QRgb warning = 0xFFE2A312;
inline constexpr QRgb info = 0xFF2E7FF1;

#define KORVO_PALETTE_ACCESSOR(field)                                                                        \
    inline QColor field()                                                                                    \
    {                                                                                                        \
        return QColor::fromRgba(KorvoPalette::active().field);                                               \
    }
KORVO_PALETTE_ACCESSOR(bg)
KORVO_PALETTE_ACCESSOR(bgSunken)
KORVO_PALETTE_ACCESSOR(surface)
KORVO_PALETTE_ACCESSOR(surface2)
KORVO_PALETTE_ACCESSOR(surface3)
KORVO_PALETTE_ACCESSOR(overlay)
KORVO_PALETTE_ACCESSOR(line)
KORVO_PALETTE_ACCESSOR(lineSoft)
KORVO_PALETTE_ACCESSOR(lineStrong)
KORVO_PALETTE_ACCESSOR(ink)
KORVO_PALETTE_ACCESSOR(ink2)
KORVO_PALETTE_ACCESSOR(ink3)
KORVO_PALETTE_ACCESSOR(ink4)
KORVO_PALETTE_ACCESSOR(brand50)
KORVO_PALETTE_ACCESSOR(brand100)
KORVO_PALETTE_ACCESSOR(brand700)
KORVO_PALETTE_ACCESSOR(accent50)
KORVO_PALETTE_ACCESSOR(accent600)
KORVO_PALETTE_ACCESSOR(accent700)
KORVO_PALETTE_ACCESSOR(successBg)
KORVO_PALETTE_ACCESSOR(successBorder)
KORVO_PALETTE_ACCESSOR(successInk)
KORVO_PALETTE_ACCESSOR(warningBg)
KORVO_PALETTE_ACCESSOR(warningBorder)
KORVO_PALETTE_ACCESSOR(warningInk)
KORVO_PALETTE_ACCESSOR(errorBg)
KORVO_PALETTE_ACCESSOR(errorBorder)
KORVO_PALETTE_ACCESSOR(errorInk)
KORVO_PALETTE_ACCESSOR(infoBg)
KORVO_PALETTE_ACCESSOR(infoBorder)
KORVO_PALETTE_ACCESSOR(infoInk)
#undef KORVO_PALETTE_ACCESSOR

// A colour with its alpha replaced by the given opacity (0..1).
QColor withOpacity(QRgb rgba, double opacity);
QColor withOpacity(const QColor &colour, double opacity);
} // namespace KorvoColors

} // namespace korvo
