#include "core/camera/barcode_camera.h"

namespace korvo {

BarcodeCamera::~BarcodeCamera() = default;

void NoCamera::start()
{
    Q_EMIT errorOccurred(CameraError::unsupported);
}

} // namespace korvo
