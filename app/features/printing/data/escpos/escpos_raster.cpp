#include "features/printing/data/escpos/escpos_raster.h"

#include "features/printing/data/escpos/escpos_commands.h"

#include <cmath>

namespace korvo::printing {

BitRows BitRows::from(const QImage &image, bool dropBlankRows)
{
    BitRows rows;
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        return rows;
    }
    const QImage source = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
        ? image
        : image.convertToFormat(QImage::Format_ARGB32);
    const int width = source.width();
    const int height = source.height();
    rows.widthBytes = (width + 7) / 8;
    QByteArray packed(qsizetype(rows.widthBytes) * height, '\0');
    int first = -1;
    int last = -1;
    for (int y = 0; y < height; ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<uchar *>(packed.data()) + qsizetype(y) * rows.widthBytes;
        uchar any = 0;
        const int fullBytes = width / 8;
        for (int b = 0; b < fullBytes; ++b) {
            const QRgb *eight = pixels + b * 8;
            uchar byte = 0;
            for (int k = 0; k < 8; ++k) {
                const QRgb pixel = eight[k];
                byte = uchar(byte << 1)
                    | uchar(299 * qRed(pixel) + 587 * qGreen(pixel) + 114 * qBlue(pixel) < 128000);
            }
            out[b] = byte;
            any |= byte;
        }
        for (int x = fullBytes * 8; x < width; ++x) {
            const QRgb pixel = pixels[x];
            if (299 * qRed(pixel) + 587 * qGreen(pixel) + 114 * qBlue(pixel) < 128000) {
                out[x >> 3] |= uchar(0x80u >> (x & 7));
                any = 1;
            }
        }
        const bool ink = any != 0;
        if (ink) {
            if (first < 0) {
                first = y;
            }
            last = y;
        }
    }
    if (dropBlankRows && first >= 0 && (first > 0 || last < height - 1)) {
        rows.bytes
            = packed.mid(qsizetype(first) * rows.widthBytes, qsizetype(last - first + 1) * rows.widthBytes);
        rows.height = last - first + 1;
    } else {
        rows.bytes = std::move(packed);
        rows.height = height;
    }
    return rows;
}

std::optional<QByteArray> buildEscPosRaster(const QImage &image, bool cut, int feedLines, int widthDots)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0 || widthDots <= 0) {
        return std::nullopt;
    }
    QImage scaled = image;
    if (image.width() != widthDots) {
        const int height = std::max(1, int(std::lround(double(image.height()) * widthDots / image.width())));
        scaled = image.scaled(widthDots, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const BitRows rows = BitRows::from(scaled);
    if (rows.height <= 0) {
        return std::nullopt;
    }
    QByteArray bytes = escpos::reset();
    bytes += escpos::rasterBlock(rows);
    bytes += escpos::lineFeeds(feedLines);
    if (cut) {
        bytes += escpos::feedAndCut();
    }
    return bytes;
}

} // namespace korvo::printing
