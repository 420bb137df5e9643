#include "core/theme/font_scale.h"

#include "core/theme/appearance.h"

namespace korvo::font_scale {

double factor(FontScale scale)
{
    switch (scale) {
    case FontScale::large:
        return 1.15;
    case FontScale::larger:
        return 1.3;
    case FontScale::normal:
        break;
    }
    return 1.0;
}

QString name(FontScale scale)
{
    switch (scale) {
    case FontScale::large:
        return QStringLiteral("large");
    case FontScale::larger:
        return QStringLiteral("larger");
    case FontScale::normal:
        break;
    }
    return QStringLiteral("normal");
}

QString labelKey(FontScale scale)
{
    return QStringLiteral("font_size_") + name(scale);
}

FontScale fromName(const QString &text)
{
    for (FontScale scale : { FontScale::normal, FontScale::large, FontScale::larger }) {
        if (name(scale) == text) {
            return scale;
        }
    }
    return FontScale::normal;
}

double appFactor()
{
    return appearance::current().textFactor;
}

} // namespace korvo::font_scale
