#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

enum class ImageSource { gallery, camera };

// Where pictures come from: the device's own chooser (the registry's `ImageSourcePlatform`).
// Gives the chosen file, none when the user cancels.
class ImageSourcePlatform {
public:
    virtual ~ImageSourcePlatform();
    virtual QCoro::Task<std::optional<QString>> choose(ImageSource source) = 0;
};

// The desktop's chooser: the file dialog, for the camera too (desktops have no camera chooser).
class FileDialogImageSource : public ImageSourcePlatform {
public:
    QCoro::Task<std::optional<QString>> choose(ImageSource source) override;
};

namespace AppUtils {
// A picture the user chose, fitted within 1024 × 1024 and stored in the program's cache: its
// path, or none when the user cancelled. A file that is no readable picture fails with a
// user-facing message.
QCoro::Task<std::optional<QString>> pickImagePath(ImageSource source = ImageSource::gallery);
QCoro::Task<std::optional<QString>> pickImageFromCameraPath();
} // namespace AppUtils

namespace image_picker {
inline constexpr int kMaxSide = 1024;
inline constexpr int kQuality = 85;
// Reads `original` (bounded: file size and picture dimensions), fits it within kMaxSide on
// both sides keeping its proportions, and writes it into `folder`: JPEG at kQuality, PNG when
// it has transparency. Returns the written file.
QString fitAndStore(const QString &original, const QString &folder);
} // namespace image_picker

} // namespace korvo
