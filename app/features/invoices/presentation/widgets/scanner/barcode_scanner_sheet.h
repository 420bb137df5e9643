#pragma once

#include "core/barcode/barcode_ingest.h"
#include "core/camera/barcode_camera.h"
#include "core/camera/frame_barcode_reader.h"

#include <QAbstractButton>
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace korvo {

class KorvoModal;

// The camera scanner: a live preview with a scan window, a close button and a torch switch.
// The first readable code it sees becomes a `ScannedCode` of source camera; the sheet then
// reports that one code and no other, however often the camera sees it again.
class BarcodeScannerSheet : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        std::unique_ptr<BarcodeCamera> camera;
        BarcodeIngest ingest;
        // The add-to-cart sound; nothing when absent.
        std::function<void()> playSound;
    };

    explicit BarcodeScannerSheet(Inputs inputs, QWidget *parent = nullptr);
    ~BarcodeScannerSheet() override;

    // Shows the sheet at the bottom of the anchor's window, 80 % of its height. It closes
    // itself before `onScanned` runs, so the callback may open the next sheet; closing it
    // any other way reports nothing.
    static KorvoModal *show(
        QWidget *anchor, Inputs inputs, std::function<void(const korvo::ScannedCode &)> onScanned);
    // The same with the registry's camera, ingest and sound.
    static KorvoModal *show(QWidget *anchor, std::function<void(const korvo::ScannedCode &)> onScanned);

    bool isScanning() const { return m_scanning; }
    std::optional<CameraError> cameraError() const { return m_error; }
    QAbstractButton *closeButton() const { return m_close; }
    QAbstractButton *torchButton() const { return m_torch; }
    // The scan window for a sheet of this size.
    static QRectF scanWindow(const QSizeF &size);
    // The message for a camera that could not start.
    static QString errorKey(CameraError error);

    // One detection event: the barcodes found in one frame, in their order.
    void onDetected(const QList<DetectedBarcode> &barcodes);
    void stopCamera();

Q_SIGNALS:
    void accepted(const korvo::ScannedCode &code);
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeControls();

    std::unique_ptr<BarcodeCamera> m_camera;
    BarcodeIngest m_ingest;
    std::function<void()> m_playSound;
    FrameDecoder m_decoder;
    QImage m_frame;
    std::optional<CameraError> m_error;
    bool m_scanning = true;
    QAbstractButton *m_close;
    QAbstractButton *m_torch;
};

} // namespace korvo
