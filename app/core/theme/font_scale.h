#pragma once

#include <QString>

namespace korvo {

// The user's text size; it replaces the platform's text scale for the whole app.
enum class FontScale { normal, large, larger };

namespace font_scale {
double factor(FontScale scale);
QString name(FontScale scale);
// "font_size_" + name.
QString labelKey(FontScale scale);
// The value whose name equals the text exactly; normal for anything else.
FontScale fromName(const QString &name);

// The factor the app's text scaler applies now: the current appearance's.
double appFactor();
} // namespace font_scale

} // namespace korvo
