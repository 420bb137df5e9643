#include "core/theme/legacy_theme.h"

#include "core/theme/appearance.h"
#include "core/theme/window_metrics.h"

namespace korvo::legacy {

bool isDark()
{
    return appearance::current().dark;
}

const AppColors &appColors(bool dark)
{
    static const AppColors darkColors { 0xFFFFFFFF, 0xFFB0B0B0, 0xFF404040, 0xFF1E1E1E, 0xFF2D2D2D,
        0x1F6B7FFF, 0xFF1E1E1E, 0xFF2D2D2D };
    static const AppColors lightColors { 0xFF000000, 0xFF57636F, 0xFFE0E0E0, 0xFFF8F9FA, 0xFFFFFFFF,
        0x1F4169E1, 0xFFFFFFFF, 0xFFF8F9FA };
    return dark ? darkColors : lightColors;
}

const AppTheme &lightTheme()
{
    // The disabled colour takes the dark flag of the moment the theme is first built.
    static const AppTheme theme { false, kPrimary, 0xFFFFFFFF, 0xFFEFEEEE, 0xFFBEBEBE, 0xFF020101,
        isDark() ? 0x1F6B7FFFu : 0x1F4169E1u, 0x66000000, 0 };
    return theme;
}

const AppTheme &darkTheme()
{
    static const AppTheme theme { true, kPrimary, 0xFF2D2D2D, 0xFF2D2D2D, 0xFFB0B0B0, 0xFFFFFFFF, 0x336B7FFF,
        0x99000000, 0xFF121212 };
    return theme;
}

KorvoTextStyle myTextStyle(QRgb color, double size, int weight)
{
    KorvoTextStyle style;
    style.color = color;
    style.size = WindowMetrics::current().screenRelative(size);
    style.weight = weight;
    return style;
}

KorvoTextStyle customTextStyle(QRgb color)
{
    return myTextStyle(color, 14, 400);
}

} // namespace korvo::legacy
