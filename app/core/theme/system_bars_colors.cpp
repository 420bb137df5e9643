#include "core/theme/system_bars_colors.h"

namespace korvo::system_bars_colors {

std::optional<QColor> over(const std::optional<QColor> &colour, const QColor &base)
{
    if (!colour) {
        return std::nullopt;
    }
    if (colour->alpha() == 255) {
        return colour;
    }
    // Source-over compositing, as the screen shows it.
    const double a = colour->alphaF();
    const double b = base.alphaF();
    const double outA = a + b * (1 - a);
    if (outA <= 0) {
        return QColor(0, 0, 0, 0);
    }
    auto channel = [&](int c, int bc) { return qRound((c * a + bc * b * (1 - a)) / outA); };
    return QColor(channel(colour->red(), base.red()), channel(colour->green(), base.green()),
        channel(colour->blue(), base.blue()), qRound(outA * 255));
}

std::optional<QColor> widgetColor(const BarView *view, int depth)
{
    if (view == nullptr || depth >= 4) {
        return std::nullopt;
    }
    switch (view->kind) {
    case BarView::Kind::coloredBox:
    case BarView::Kind::surface:
        return view->color;
    case BarView::Kind::container:
        if (view->color) {
            return view->color;
        }
        if (view->boxColor) {
            return view->boxColor;
        }
        return widgetColor(view->child.get(), depth + 1);
    case BarView::Kind::decoratedBox:
        return view->boxColor;
    case BarView::Kind::wrapper:
        return widgetColor(view->child.get(), depth + 1);
    case BarView::Kind::other:
        break;
    }
    return std::nullopt;
}

QColor appBarColor(const BarTheme &theme, const std::optional<QColor> &own)
{
    if (own) {
        return *own;
    }
    return theme.appBarBackground.value_or(theme.surface);
}

BarColors resolveSystemBarColors(const BarTheme &theme, const ScaffoldView *child,
    const std::optional<QColor> &navigationColor, const std::optional<QColor> &statusColor)
{
    const QColor &base = theme.scaffoldBackground;
    if (child == nullptr) {
        return { over(statusColor, base), over(navigationColor, base) };
    }
    if (child->background && child->background->alpha() == 0) {
        return { statusColor, navigationColor };
    }
    const QColor page = child->background ? *over(child->background, base) : base;
    std::optional<QColor> status = statusColor;
    if (!status) {
        status = child->standardAppBar ? std::optional<QColor>(appBarColor(theme, child->appBarBackground))
                                       : widgetColor(child->appBar.get());
    }
    std::optional<QColor> navigation = navigationColor;
    if (!navigation) {
        navigation = widgetColor(child->bottomBar.get());
    }
    return { over(status, page).value_or(page), over(navigation, page).value_or(page) };
}

} // namespace korvo::system_bars_colors
