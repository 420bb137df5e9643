#include "design/utils/image_picker.h"

#include "core/errors/user_facing_exception.h"
#include "core/images/image_pipeline.h"
#include "di/service_registry.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QUuid>

namespace korvo {

namespace {
namespace image_picker_cpp {

[[noreturn]] void refuse()
{
    throw UserFacingException(QStringLiteral("image_unreadable"));
}

QString cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/picked_images");
}

} // namespace image_picker_cpp
} // namespace

ImageSourcePlatform::~ImageSourcePlatform() = default;

QCoro::Task<std::optional<QString>> FileDialogImageSource::choose(ImageSource)
{
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(),
        QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.bmp *.gif)"));
    if (path.isEmpty()) {
        co_return std::nullopt;
    }
    co_return path;
}

QString image_picker::fitAndStore(const QString &original, const QString &folder)
{
    using namespace image_picker_cpp;
    // Picked pictures get the bounds of a download: file size and pixels by the header.
    QImage image = ImagePipeline::readPicture(original);
    if (image.isNull()) {
        refuse();
    }
    if (image.width() > kMaxSide || image.height() > kMaxSide) {
        image = image.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (!QDir().mkpath(folder)) {
        throw UserFacingException(QStringLiteral("image_save_failed"));
    }
    const bool transparent = image.hasAlphaChannel();
    const QString target = folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + (transparent ? QStringLiteral(".png") : QStringLiteral(".jpg"));
    const bool saved = transparent ? image.save(target, "PNG") : image.save(target, "JPEG", kQuality);
    if (!saved) {
        QFile::remove(target);
        throw UserFacingException(QStringLiteral("image_save_failed"));
    }
    return target;
}

QCoro::Task<std::optional<QString>> AppUtils::pickImagePath(ImageSource source)
{
    const std::optional<QString> chosen = co_await di::sl().get<ImageSourcePlatform>().choose(source);
    if (!chosen) {
        co_return std::nullopt;
    }
    co_return image_picker::fitAndStore(*chosen, image_picker_cpp::cacheFolder());
}

QCoro::Task<std::optional<QString>> AppUtils::pickImageFromCameraPath()
{
    return pickImagePath(ImageSource::camera);
}

} // namespace korvo
