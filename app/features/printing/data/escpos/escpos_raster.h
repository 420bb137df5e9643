#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

namespace korvo::printing {

// Dots packed row after row, the leftmost dot in the most significant bit.
struct BitRows {
    QByteArray bytes;
    int widthBytes = 0;
    int height = 0;

    // A dot where 299 R + 587 G + 114 B < 128000 (alpha ignored). With `dropBlankRows`, rows
    // above the first and below the last row with a dot are dropped, unless no row has one.
    static BitRows from(const QImage &image, bool dropBlankRows = true);
};

// One receipt for a printer `widthDots` wide: ESC @, the image as one GS v 0 block, `feedLines`
// line feeds (limited to 0..255) and, with `cut`, GS V A 0. None for an image without pixels.
std::optional<QByteArray> buildEscPosRaster(const QImage &image, bool cut, int feedLines, int widthDots);

} // namespace korvo::printing
