#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

// The program's own folders that picture references may point into.
struct ImageFolders {
    QString applicationSupport; // holds "img_cache", "pending_uploads", "product_images"
    QStringList others; // further folders of the program (the picker's cache)
    static ImageFolders standard();
};

// Where a local file reference comes from.
enum class FileOrigin {
    picked, // the user just chose it
    stored, // read back from data: used only inside the program's folders
};

struct PreparedImage {
    QString uploadPath;
    QString localPath;
    bool operator==(const PreparedImage &) const = default;
};

// Decoding, size checks, resizing and JPEG encoding of pictures, off the interface thread.
namespace ImagePipeline {

inline constexpr qint64 kMaxDecodePixels = 30'000'000;
inline constexpr qint64 kMaxBytes = 10 * 1024 * 1024; // what a download may bring
inline constexpr int kCacheSide = 600;
inline constexpr int kCacheQuality = 80;
inline constexpr int kUploadSide = 1000;
inline constexpr int kUploadQuality = 82;

// Whether the encoded picture's header gives a width and height above 0 whose product is at
// most 30,000,000, read without decoding the pixels.
bool fitsDecodeLimit(const QByteArray &bytes);
// A picture file from outside, read within the bounds of a download (10 MiB, 30,000,000
// pixels by its header) with its stored orientation applied; a null image otherwise.
QImage readPicture(const QString &path);

// Never enlarges; the longer side becomes `maxSide` (width for a square), the other follows
// the proportions rounded to the nearest pixel.
QImage fitToMaxSide(const QImage &image, int maxSide);

// The downloaded bytes as the cached copy at `path` (600 px, JPEG 80): false when they exceed
// the decode limit or are no picture.
QCoro::Task<bool> shrinkTo(QByteArray bytes, QString path);

using Origin = FileOrigin;
// A picture as an upload copy ("pending_uploads", 1000 px, JPEG 82) and a display copy
// ("product_images", 600 px, JPEG 80). None for a missing file, another type than jpg, jpeg,
// png or webp, a stored reference outside the program's folders, a file over 10 MiB or over
// the decode limit, or no picture.
QCoro::Task<std::optional<PreparedImage>> prepare(
    QString path, ImageFolders folders, Origin origin = Origin::stored);

QCoro::Task<bool> sourceExists(QString path);

// Whether a local path resolves inside one of the folders (no "..", no links out).
bool isInside(const QString &path, const ImageFolders &folders);

} // namespace ImagePipeline

} // namespace korvo
