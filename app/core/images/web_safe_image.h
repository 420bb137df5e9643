#pragma once

#include <QImage>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class ImageCacheStore;

// Where a screen loads a picture reference from, and at which size it decodes it.
struct ImageSourceRef {
    enum class Kind {
        cachedFile, // a remote picture already in the disk cache
        network, // a remote picture loaded directly (not stored in the cache)
        asset, // one of the program's own pictures
        file, // a local file
    };
    Kind kind = Kind::file;
    QString location {};
    std::optional<int> maxSide {}; // decoded to fit within maxSide × maxSide
    bool operator==(const ImageSourceRef &) const = default;
};

inline constexpr int kDefaultDecodeSide = 720;

// None for an empty reference; `cache` may be null (not loaded).
std::optional<ImageSourceRef> webSafeImageProvider(
    const QString &source, const ImageCacheStore *cache, std::optional<int> maxSide = kDefaultDecodeSide);
// The same, but none for a local file that does not exist.
QCoro::Task<std::optional<ImageSourceRef>> webSafeImageProviderAsync(
    QString source, const ImageCacheStore *cache, std::optional<int> maxSide = kDefaultDecodeSide);

// Pixels to decode for a picture shown `side` points wide: the ratio capped at 2, clamped to
// 120..720.
int decodeSideFor(double devicePixelRatio, double side);

// Decodes a local source (cached file, asset or file) at its size; a null image for a network
// source, a missing file or no picture. Reading is bounded like every outside picture.
QImage loadImage(const ImageSourceRef &source);

// The decoded-picture memory of the interface: at most 40 MiB, emptied when the application
// goes to the background. Installed once per process.
namespace ImageMemoryTuner {
inline constexpr int kMaxBytes = 41'943'040;
inline constexpr int kMaxImages = 300;
// True when this call installed it (false when it already was).
bool install();
} // namespace ImageMemoryTuner

} // namespace korvo
