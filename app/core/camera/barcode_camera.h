#pragma once

#include <QImage>
#include <QObject>

namespace korvo {

enum class CameraError { permissionDenied, unsupported, failed };

// The live camera the barcode scanner reads: frames while started, a torch, and why it could
// not start. A platform without a camera gives `NoCamera`. UI thread.
class BarcodeCamera : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~BarcodeCamera() override;

    // Frames follow through `frameArrived`, or one `errorOccurred`.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void setTorch(bool on) = 0;
    virtual bool torchOn() const = 0;

Q_SIGNALS:
    void frameArrived(const QImage &frame);
    void errorOccurred(korvo::CameraError error);
    void torchChanged(bool on);
};

// Where the machine has no camera: starting reports `unsupported`.
class NoCamera : public BarcodeCamera {
    Q_OBJECT
public:
    using BarcodeCamera::BarcodeCamera;
    void start() override;
    void stop() override { }
    void setTorch(bool) override { }
    bool torchOn() const override { return false; }
};

} // namespace korvo
