#include "features/printing/data/escpos/raster_job.h"

#include "features/printing/data/escpos/escpos_commands.h"
#include "features/printing/data/escpos/escpos_raster.h"
#include "features/printing/data/escpos/receipt_image.h"

#include <algorithm>
#include <cmath>

namespace korvo::printing {

namespace {

QByteArray feedBytes(const RasterJobStyle &style, int feedLines)
{
    if (style.feed == RasterJobStyle::Feed::escD) {
        return escpos::feedLines(feedLines);
    }
    return escpos::lineFeeds(feedLines);
}

QByteArray raster(const QImage &image, const RasterJobStyle &style)
{
    QByteArray bytes = style.centre ? escpos::centreImage() : QByteArray();
    bytes += escpos::rasterBlock(BitRows::from(image, false));
    return bytes;
}

} // namespace

std::vector<QByteArray> rasterJobParts(
    const QImage &capture, int widthDots, int feedLines, const RasterJobStyle &style)
{
    if (capture.isNull() || capture.width() <= 0 || capture.height() <= 0 || widthDots <= 0) {
        return {};
    }
    if (capture.height() <= style.wholeImageRows) {
        const QImage trimmed = style.trimWhiteRows ? receipt_image::trimInk(capture) : capture;
        return { escpos::reset() + raster(receipt_image::scaleToWidth(trimmed, widthDots), style)
            + feedBytes(style, feedLines) };
    }
    const std::vector<QImage> bands = receipt_image::splitRows(capture, style.sliceRows);
    std::vector<QByteArray> parts;
    parts.reserve(bands.size());
    for (size_t i = 0; i < bands.size(); ++i) {
        QByteArray part = i == 0 ? escpos::reset() : QByteArray();
        part += raster(
            receipt_image::greyWithContrast(receipt_image::scaleToWidth(bands[i], widthDots)), style);
        if (i + 1 == bands.size()) {
            part += feedBytes(style, feedLines);
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

std::chrono::milliseconds pauseAfterSlice(qsizetype bytes)
{
    const auto ms = static_cast<long long>(std::llround(double(bytes) / 1000.0 * 150.0));
    return std::chrono::milliseconds(std::clamp(ms, 300LL, 3000LL));
}

} // namespace korvo::printing
