#pragma once

#include "core/theme/korvo_text.h"

#include <QColor>

namespace korvo {

// The older screens' styling: the colour pairs they pick by the current appearance.
namespace legacy {

bool isDark();

// The context colours of older screens, for a given brightness.
struct AppColors {
    QRgb textPrimary, textSecondary, borderColor, surfaceColor, cardColor, colorTransparent, white, inputFill;
};
const AppColors &appColors(bool dark);
inline const AppColors &appColors()
{
    return appColors(isDark());
}

// The app-wide theme values of older screens (light or dark).
struct AppTheme {
    bool dark;
    QRgb primary, secondaryHeader, card, hint, primaryDark, disabled, shadow;
    QRgb pageBackground; // 0 when the toolkit's default applies
};
const AppTheme &lightTheme();
const AppTheme &darkTheme();

inline constexpr QRgb kPrimary = 0xFF4169E1;

// Older screens' text: the colour and weight given, the size screen-relative (size 0 stays 0).
KorvoTextStyle myTextStyle(QRgb color, double size, int weight);
// Size 14, weight 400.
KorvoTextStyle customTextStyle(QRgb color);

} // namespace legacy

} // namespace korvo
