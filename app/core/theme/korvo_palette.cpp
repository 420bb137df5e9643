#include "core/theme/korvo_palette.h"

#include "core/theme/appearance.h"

namespace korvo {

namespace {
namespace korvo_palette {

const KorvoPalette kLight {
    0xFFF4F5F9, 0xFFEDEFF5, 0xFFFFFFFF, 0xFFFAFBFD, 0xFFF2F4F9, 0x730F1733, // bg .. overlay
    0xFFE4E7F0, 0xFFEDEFF5, 0xFFD2D7E5, // lines
    0xFF0F1733, 0xFF38446B, 0xFF5B6A93, 0xFF8A97B6, // inks
    0xFFEEF0FE, 0xFFDCE0FD, 0xFF2D3BBE, // brand
    0xFFFFF3E9, 0xFFE06E18, 0xFFB85710, // accent
    0xFFE5F6EE, 0xFFB7E6CE, 0xFF0E7A48, // success
    0xFFFCF3D9, 0xFFF2DFA0, 0xFF976A06, // warning
    0xFFFCE9E9, 0xFFF4C4C4, 0xFFB12B2B, // error
    0xFFE6F0FE, 0xFFBFD8FB, 0xFF1A5FBF, // info
};

const KorvoPalette kDark {
    0xFF121212,
    0xFF0A0A0A,
    0xFF1E1E1E,
    0xFF232323,
    0xFF2A2A2A,
    0xB3000000,
    0xFF353535,
    0xFF2B2B2B,
    0xFF4A4A4A,
    0xFFF2F2F2,
    0xFFD0D0D0,
    0xFFA8A8A8,
    0xFF7A7A7A,
    0xFF1E2447,
    0xFF283064,
    0xFFA3ADF7,
    0xFF3A2611,
    0xFFF99A45,
    0xFFFFB36B,
    0xFF102A1C,
    0xFF1C5436,
    0xFF5BD394,
    0xFF2E2510,
    0xFF66521A,
    0xFFF0C14B,
    0xFF2E1515,
    0xFF662A2A,
    0xFFF28B8B,
    0xFF102036,
    0xFF1F4576,
    0xFF74ACF7,
};

} // namespace korvo_palette
} // namespace

const KorvoPalette &KorvoPalette::light()
{
    return korvo_palette::kLight;
}
const KorvoPalette &KorvoPalette::dark()
{
    return korvo_palette::kDark;
}
const KorvoPalette &KorvoPalette::active()
{
    return isDark() ? korvo_palette::kDark : korvo_palette::kLight;
}
bool KorvoPalette::isDark()
{
    return appearance::current().dark;
}

QColor KorvoColors::withOpacity(QRgb rgba, double opacity)
{
    return withOpacity(QColor::fromRgba(rgba), opacity);
}

QColor KorvoColors::withOpacity(const QColor &colour, double opacity)
{
    QColor result = colour;
    result.setAlphaF(static_cast<float>(opacity));
    return result;
}

} // namespace korvo
