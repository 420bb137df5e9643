#pragma once

#include <QByteArray>
#include <QImage>
#include <chrono>
#include <vector>

namespace korvo::printing {

// How a receipt printer takes a captured receipt as ESC/POS. The image goes whole up to
// `wholeImageRows` rows, else in bands of `sliceRows`, each band made grey with a little more
// contrast so thin strokes survive the cut at mid-grey. Every job starts with ESC @; in slices,
// before the first only. Feed lines follow the last raster only.
struct RasterJobStyle {
    enum class Feed { lineFeeds, escD }; // n LF bytes, or ESC d n (nothing outside 0..255)
    int wholeImageRows = 2000;
    int sliceRows = 1000;
    // Drop white rows above and below the ink (any channel below 250) of a whole image.
    bool trimWhiteRows = false;
    // ESC a 1 and FS . before each raster, as a command generator does.
    bool centre = false;
    Feed feed = Feed::escD;

    // The network printer's form.
    static RasterJobStyle network() { return {}; }
    // The Bluetooth printer's form: trimmed, centred, 1200-row bands, LF feeds.
    static RasterJobStyle bluetooth()
    {
        RasterJobStyle style;
        style.sliceRows = 1200;
        style.trimWhiteRows = true;
        style.centre = true;
        style.feed = Feed::lineFeeds;
        return style;
    }
};

// The parts to send in order, one per write: one part for a whole image, one per band.
// Empty for an image without pixels.
std::vector<QByteArray> rasterJobParts(
    const QImage &capture, int widthDots, int feedLines, const RasterJobStyle &style);

// The Bluetooth printer's pause after a band of `bytes`: 150 ms a 1000 bytes, 300 to 3000 ms.
std::chrono::milliseconds pauseAfterSlice(qsizetype bytes);

} // namespace korvo::printing
