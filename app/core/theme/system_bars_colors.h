#pragma once

#include <QColor>
#include <memory>
#include <optional>
#include <utility>

namespace korvo::system_bars_colors {

// What the colour rules see of one view of a page: its kind, its colours and its one child.
struct BarView {
    enum class Kind {
        coloredBox, // a plain fill
        surface, // a themed surface (a card, a sheet)
        container, // own colour, else its box's colour, else its child's
        decoratedBox, // a painted box: its box's colour only
        wrapper, // padding, safe area, preferred size: what its child shows
        other,
    };
    Kind kind = Kind::other;
    std::optional<QColor> color {};
    std::optional<QColor> boxColor {};
    std::shared_ptr<const BarView> child {};
};

// A page's frame: background, app bar on top, navigation bar at the bottom.
struct ScaffoldView {
    std::optional<QColor> background {};
    // The program's own app bar takes the theme's app-bar colour when it sets none.
    bool standardAppBar = false;
    std::optional<QColor> appBarBackground {}; // a standard app bar's own colour
    std::shared_ptr<const BarView> appBar {}; // any other app bar
    std::shared_ptr<const BarView> bottomBar {};
};

struct BarTheme {
    QColor scaffoldBackground {};
    std::optional<QColor> appBarBackground {};
    QColor surface {};
};

using BarColors = std::pair<std::optional<QColor>, std::optional<QColor>>; // top, bottom

// The colour as it shows over `base`: itself when opaque, blended over the base otherwise.
std::optional<QColor> over(const std::optional<QColor> &colour, const QColor &base);

// The colour a view shows, looking at most four views deep.
std::optional<QColor> widgetColor(const BarView *view, int depth = 0);

// A standard app bar's colour: its own, else the theme's app-bar colour, else the surface.
QColor appBarColor(const BarTheme &theme, const std::optional<QColor> &own);

// The bar colours a page wants: explicit colours win, missing ones come from its frame, and
// translucent ones are blended over the page's background. A fully transparent frame adds
// nothing of its own, so the pages below keep their colours.
BarColors resolveSystemBarColors(const BarTheme &theme, const ScaffoldView *child,
    const std::optional<QColor> &navigationColor, const std::optional<QColor> &statusColor);

} // namespace korvo::system_bars_colors
