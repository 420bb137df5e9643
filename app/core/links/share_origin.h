#pragma once

#include <QRectF>
#include <QSizeF>
#include <optional>

namespace korvo::share_origin {

// Where a share sheet opens: the visible part of the tapped element; for an element wholly off
// screen (or none) a 1 x 1 rectangle at the screen's centre; with no screen, (0,0)-(1,1).
QRectF resolveShareOrigin(const std::optional<QRectF> &element, const QSizeF &screen);

// The main screen's size in logical pixels; empty when the process has no screen.
QSizeF screenSize();

} // namespace korvo::share_origin
