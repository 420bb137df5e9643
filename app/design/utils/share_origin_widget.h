#pragma once

#include <QRectF>

class QWidget;

namespace korvo::share_origin {

// Where a share opens for a tapped control: its visible part on its screen, or the screen's
// centre when there is no control or it is not shown.
QRectF shareOrigin(const QWidget *control = nullptr);

} // namespace korvo::share_origin
