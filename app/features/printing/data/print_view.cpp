#include "features/printing/data/print_view.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace korvo::printing {

namespace {

// A receipt of a few metres is fine; a view that measures itself endlessly is not.
constexpr double maxCapturePixels = 40000.0 * 2400.0;

} // namespace

QImage captureView(const PrintView &view, double pixelRatio)
{
    if (!view.root || !(view.width > 0) || !(pixelRatio > 0) || !std::isfinite(pixelRatio)) {
        return {};
    }
    const double height = view.root->measure(view.width, view.context).height();
    const double pixelWidth = std::ceil(view.width * pixelRatio);
    const double pixelHeight = std::ceil(height * pixelRatio);
    if (!std::isfinite(pixelHeight) || pixelHeight < 1 || pixelWidth * pixelHeight > maxCapturePixels) {
        return {};
    }
    QImage image(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight), QImage::Format_ARGB32);
    if (image.isNull()) {
        return {};
    }
    // Text is measured on a 72-dpi device; painting at the same resolution keeps it in its box.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(pixelRatio, pixelRatio);
    view.root->paint(painter, QRectF(0, 0, view.width, height), view.context);
    painter.end();
    return image;
}

double receiptContentWidth(int paperWidthPx, int quality)
{
    return std::round(double(paperWidthPx) / std::clamp(quality, 1, 3)) - 4;
}

QImage captureReceipt(const PrintView &view, int paperWidthPx, int quality)
{
    if (!view.root) {
        return {};
    }
    const int ratio = std::clamp(quality, 1, 3);
    const double boxWidth = receiptContentWidth(paperWidthPx, ratio) + 4;
    // The box is boxWidth wide with its padding; its margin lies outside.
    doc::BoxStyle white;
    white.background = QColor(Qt::white);
    const doc::ElementPtr framed = doc::padding(
        doc::box(doc::padding(view.root, QMarginsF(2, 2, 2, 2)), white, true), QMarginsF(2, 2, 2, 2));
    return captureView(PrintView { framed, boxWidth + 4, view.context }, ratio);
}

} // namespace korvo::printing
