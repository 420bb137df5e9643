#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace korvo {

class KorvoToast;

// The shared look of the sign-in pages' phone layouts: the mobile blue, its tints and the
// colour pairs that follow the light or dark mode.
namespace auth_look {

inline constexpr QRgb kBrand = 0xFF4169E1;
inline constexpr QRgb kError = 0xFFFC1854;
inline constexpr QRgb kGreen = 0xFF1FAE6B;

// A screen-relative size.
double dp(double n);
// The mobile blue at an opacity (0..1).
QColor brand(double opacity = 1.0);
QColor cardColor();
QColor primaryText();
QColor secondaryText();
QColor softBorder();
// `base` with `over` laid on it (alpha blending), opaque.
QColor over(const QColor &base, const QColor &over);

enum class ToastKind { success, error, warning };
// The pages' transient message: filled, coloured by kind, 3 s unless told.
KorvoToast *toast(QWidget *anchor, const QString &text, ToastKind kind, int durationMs = 3000);

// The support chat: the address of the setting "support_chat_url", opened only over https.
// False when there is none or nothing took it.
bool openSupportChat();
// The terms and privacy pages of the product's site in the interface language.
bool openTermsPage();
bool openPrivacyPage();

// "copyright_text" with the current year.
QString copyrightText();

} // namespace auth_look
} // namespace korvo
