#pragma once

#include "core/document/doc_layout.h"

#include <QImage>

namespace korvo::printing {

// What every printer prints: a page of the layout kit, `width` units wide (a unit is a pixel
// at ratio 1) and as tall as its content. Receipt printers lay it out again at their paper's
// width; previews and PDF pages take `width` as it stands.
struct PrintView {
    doc::ElementPtr root;
    double width = 0;
    doc::Context context {};
};

// The view on white at `pixelRatio` pixels a unit, ARGB32. A null image when the view is
// empty or would be too large to hold (a runaway height), never a crash.
QImage captureView(const PrintView &view, double pixelRatio);

// The receipt printers' capture: the view in a white frame round(widthPx / quality) units
// wide (2 units of padding and 2 of margin on every side), at pixel ratio `quality` (1..3).
QImage captureReceipt(const PrintView &view, int paperWidthPx, int quality);
// The width a receipt printer lays a view out at (inside the frame): 284 units on 80 mm paper
// at quality 2.
double receiptContentWidth(int paperWidthPx, int quality);

} // namespace korvo::printing
