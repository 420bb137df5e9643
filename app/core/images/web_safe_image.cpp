#include "core/images/web_safe_image.h"

#include "core/images/image_cache_store.h"
#include "core/images/image_pipeline.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmapCache>
#include <algorithm>
#include <cmath>

namespace korvo {

std::optional<ImageSourceRef> webSafeImageProvider(
    const QString &source, const ImageCacheStore *cache, std::optional<int> maxSide)
{
    if (source.isEmpty()) {
        return std::nullopt;
    }
    ImageSourceRef out;
    out.maxSide = maxSide;
    if (source.startsWith(QStringLiteral("http"))) {
        const std::optional<QString> cached = cache ? cache->pathFor(source) : std::nullopt;
        out.kind = cached ? ImageSourceRef::Kind::cachedFile : ImageSourceRef::Kind::network;
        out.location = cached.value_or(source);
    } else if (source.startsWith(QStringLiteral("assets/"))) {
        out.kind = ImageSourceRef::Kind::asset;
        out.location = source;
    } else {
        out.kind = ImageSourceRef::Kind::file;
        out.location = source;
    }
    return out;
}

QCoro::Task<std::optional<ImageSourceRef>> webSafeImageProviderAsync(
    QString source, const ImageCacheStore *cache, std::optional<int> maxSide)
{
    std::optional<ImageSourceRef> out = webSafeImageProvider(source, cache, maxSide);
    if (out && out->kind == ImageSourceRef::Kind::file) {
        auto exists = ImagePipeline::sourceExists(out->location);
        if (!co_await std::move(exists)) {
            co_return std::nullopt;
        }
    }
    co_return out;
}

int decodeSideFor(double devicePixelRatio, double side)
{
    const double ratio = devicePixelRatio > 0 ? std::min(devicePixelRatio, 2.0) : 1.0;
    return std::clamp(static_cast<int>(std::lround(side * ratio)), 120, 720);
}

QImage loadImage(const ImageSourceRef &source)
{
    if (source.kind == ImageSourceRef::Kind::network) {
        return {};
    }
    const QString path = source.kind == ImageSourceRef::Kind::asset
        ? QCoreApplication::applicationDirPath() + QLatin1Char('/') + source.location
        : source.location;
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > ImagePipeline::kMaxBytes) {
        return {};
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.width() <= 0 || size.height() <= 0
        || static_cast<qint64>(size.width()) * size.height() > ImagePipeline::kMaxDecodePixels) {
        return {};
    }
    if (source.maxSide && (size.width() > *source.maxSide || size.height() > *source.maxSide)) {
        reader.setScaledSize(size.scaled(*source.maxSide, *source.maxSide, Qt::KeepAspectRatio));
    }
    return reader.read();
}

namespace ImageMemoryTuner {

bool install()
{
    static bool installed = false;
    if (installed) {
        return false;
    }
    installed = true;
    // The pixmap cache counts bytes only; its limit holds the memory bound.
    QPixmapCache::setCacheLimit(kMaxBytes / 1024);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::applicationStateChanged, app, [](Qt::ApplicationState state) {
            if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden) {
                QPixmapCache::clear();
            }
        });
    }
    return true;
}

} // namespace ImageMemoryTuner

} // namespace korvo
