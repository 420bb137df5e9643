#include "core/images/image_pipeline.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>
#include <qcoro/qcorofuture.h>

namespace korvo {

namespace {
namespace image_pipeline_cpp {

const QStringList kPictureExtensions { QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
    QStringLiteral("webp") };

// Decoded with the photo's stored orientation applied.
QImage decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(256);
    return reader.read();
}

// JPEG has no transparency: transparent parts become white rather than black.
void writeJpeg(const QImage &image, const QString &path, int quality)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("cannot open " + path.toStdString());
    }
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(flat) || !file.commit()) {
        throw std::runtime_error(
            "cannot write " + path.toStdString() + ": " + writer.errorString().toStdString());
    }
}

qint64 nowMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch())
        .count();
}

QString canonicalFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical + QLatin1Char('/');
}

} // namespace image_pipeline_cpp
} // namespace

ImageFolders ImageFolders::standard()
{
    return ImageFolders { QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        { QStandardPaths::writableLocation(QStandardPaths::CacheLocation) } };
}

namespace ImagePipeline {

using namespace image_pipeline_cpp;

bool fitsDecodeLimit(const QByteArray &bytes)
{
    try {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (!reader.canRead()) {
            return false;
        }
        const QSize size = reader.size();
        return size.width() > 0 && size.height() > 0
            && static_cast<qint64>(size.width()) * size.height() <= kMaxDecodePixels;
    } catch (...) {
        return false;
    }
}

QImage readPicture(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() > kMaxBytes || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes || !fitsDecodeLimit(bytes)) {
        return {};
    }
    return decode(bytes);
}

QImage fitToMaxSide(const QImage &image, int maxSide)
{
    const int w = image.width();
    const int h = image.height();
    const int longer = h < w ? w : h;
    if (maxSide >= longer) {
        return image;
    }
    if (w < h) {
        const int width = static_cast<int>(std::lround(static_cast<double>(w) * maxSide / h));
        return image.scaled(std::max(1, width), maxSide, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    const int height = static_cast<int>(std::lround(static_cast<double>(h) * maxSide / w));
    return image.scaled(maxSide, std::max(1, height), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QCoro::Task<bool> shrinkTo(QByteArray bytes, QString path)
{
    QFuture<bool> work = QtConcurrent::run([bytes = std::move(bytes), path]() -> bool {
        try {
            if (!fitsDecodeLimit(bytes)) {
                return false;
            }
            const QImage image = decode(bytes);
            if (image.isNull()) {
                return false;
            }
            writeJpeg(fitToMaxSide(image, kCacheSide), path, kCacheQuality);
            return true;
        } catch (const std::exception &e) {
            qDebug().noquote() << QStringLiteral("ImagePipeline: shrink failed for ") + path
                    + QStringLiteral(": ") + QString::fromUtf8(e.what());
            return false;
        }
    });
    co_return co_await work;
}

bool isInside(const QString &path, const ImageFolders &folders)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty()) {
        return false;
    }
    QStringList roots { folders.applicationSupport };
    roots.append(folders.others);
    for (const QString &root : roots) {
        const QString folder = root.isEmpty() ? QString() : canonicalFolder(root);
        if (!folder.isEmpty() && file.startsWith(folder)) {
            return true;
        }
    }
    return false;
}

QCoro::Task<std::optional<PreparedImage>> prepare(QString path, ImageFolders folders, Origin origin)
{
    try {
        const QFileInfo info(path);
        if (!info.isFile()) {
            co_return std::nullopt;
        }
        if (!kPictureExtensions.contains(info.suffix().toLower())) {
            qDebug().noquote() << QStringLiteral("ImagePipeline: not a picture type: ") + path;
            co_return std::nullopt;
        }
        if (origin == Origin::stored && !isInside(path, folders)) {
            qDebug().noquote() << QStringLiteral(
                                      "ImagePipeline: refused a file outside the program's folders: ")
                    + path;
            co_return std::nullopt;
        }
        // Pictures from outside get the same bounds as downloads.
        if (info.size() > kMaxBytes) {
            co_return std::nullopt;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            co_return std::nullopt;
        }
        QByteArray bytes = file.read(kMaxBytes + 1);
        if (bytes.size() > kMaxBytes) {
            co_return std::nullopt;
        }
        const QString uploads = folders.applicationSupport + QStringLiteral("/pending_uploads");
        const QString display = folders.applicationSupport + QStringLiteral("/product_images");
        if (!QDir().mkpath(uploads) || !QDir().mkpath(display)) {
            throw std::runtime_error("cannot create the picture folders");
        }
        const QString stamp = QString::number(nowMicros());
        const QString uploadPath = uploads + QStringLiteral("/upload_") + stamp + QStringLiteral(".jpg");
        const QString localPath = display + QStringLiteral("/img_") + stamp + QStringLiteral(".jpg");
        QFuture<bool> work
            = QtConcurrent::run([bytes = std::move(bytes), uploadPath, localPath, path]() -> bool {
                  try {
                      if (!fitsDecodeLimit(bytes)) {
                          return false;
                      }
                      const QImage image = decode(bytes);
                      if (image.isNull()) {
                          return false;
                      }
                      writeJpeg(fitToMaxSide(image, kUploadSide), uploadPath, kUploadQuality);
                      writeJpeg(fitToMaxSide(image, kCacheSide), localPath, kCacheQuality);
                      return true;
                  } catch (const std::exception &e) {
                      qDebug().noquote() << QStringLiteral("ImagePipeline: prepare failed for ") + path
                              + QStringLiteral(": ") + QString::fromUtf8(e.what());
                      return false;
                  }
              });
        const bool written = co_await work;
        if (!written) {
            co_return std::nullopt;
        }
        co_return PreparedImage { uploadPath, localPath };
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("ImagePipeline: prepare failed for ") + path
                + QStringLiteral(": ") + QString::fromUtf8(e.what());
        co_return std::nullopt;
    }
}

QCoro::Task<bool> sourceExists(QString path)
{
    co_return !path.isEmpty() && QFileInfo::exists(path);
}

} // namespace ImagePipeline

} // namespace korvo
