#include "features/printing/data/escpos/receipt_image.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace korvo::printing::receipt_image {

namespace {

bool rowHasInk(const QImage &image, int y)
{
    const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = pixels[x];
        if (qRed(pixel) < 250 || qGreen(pixel) < 250 || qBlue(pixel) < 250) {
            return true;
        }
    }
    return false;
}

QImage asArgb(const QImage &image)
{
    return image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

QImage trimInk(const QImage &image)
{
    if (image.isNull() || image.height() == 0) {
        return image;
    }
    const QImage source = asArgb(image);
    int top = 0;
    while (top < source.height() && !rowHasInk(source, top)) {
        ++top;
    }
    if (top == source.height()) {
        return image;
    }
    int bottom = source.height() - 1;
    while (bottom > top && !rowHasInk(source, bottom)) {
        --bottom;
    }
    return source.copy(0, top, source.width(), bottom - top + 1);
}

QImage scaleToWidth(const QImage &image, int width)
{
    if (image.isNull() || width <= 0 || image.width() == width) {
        return image;
    }
    const int height = std::max(1, int(std::lround(double(image.height()) * width / image.width())));
    return image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage greyWithContrast(const QImage &image)
{
    if (image.isNull()) {
        return image;
    }
    QImage out = asArgb(image).copy();
    std::array<uchar, 256> contrast {};
    for (int v = 0; v < 256; ++v) {
        const double c = std::clamp(1.2 * (v / 255.0) - 0.1, 0.0, 1.0);
        contrast[size_t(v)] = uchar(std::lround(c * 255));
    }
    for (int y = 0; y < out.height(); ++y) {
        auto *pixels = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = pixels[x];
            const int grey = int(std::lround(0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p)));
            const uchar c = contrast[size_t(std::clamp(grey, 0, 255))];
            pixels[x] = qRgba(c, c, c, qAlpha(p));
        }
    }
    return out;
}

std::vector<QImage> splitRows(const QImage &image, int bandRows)
{
    if (image.isNull() || bandRows <= 0 || image.height() <= bandRows) {
        return { image };
    }
    std::vector<QImage> bands;
    for (int top = 0; top < image.height(); top += bandRows) {
        bands.push_back(image.copy(0, top, image.width(), std::min(bandRows, image.height() - top)));
    }
    return bands;
}

} // namespace korvo::printing::receipt_image
