#pragma once

#include "design/foundation/korvo_icons.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>

namespace korvo {

// One slide of the first-start presentation: its photo, badge icon, accent and texts (keys).
struct OnboardingSlide {
    QString imagePath; // "assets/images/onboarding/onboarding_N.png", read from the resources
    KorvoIcon icon;
    QRgb accent;
    QString titleKey;
    QString descKey;
    QStringList tags;
};

namespace onboarding {

inline constexpr int kSlideCount = 5;
inline constexpr int kLastIndex = kSlideCount - 1;
// The page's very dark blue: background, bottom of the backdrop, dark end of the scrim.
inline constexpr QRgb kBaseColor = 0xFF060A1E;

const std::array<OnboardingSlide, kSlideCount> &slides();

// The resource path of a slide photo.
QString resourcePath(const OnboardingSlide &slide);
// The slide in front at a fractional page: rounded half away from zero, clamped to 0..4.
int currentIndex(double page);
// The accent between the slides either side of a fractional page.
QColor accentAt(double page);
// `from` blended toward `to` by t (0..1), alpha included.
QColor blend(const QColor &from, const QColor &to, double t);

} // namespace onboarding
} // namespace korvo
