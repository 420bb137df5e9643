#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace korvo {

// One barcode found in a frame: its text as the symbol holds it and the symbology's name in
// our spelling ("ean13", "code128", "qrCode").
struct DetectedBarcode {
    QString rawText;
    QString formatName;
    bool operator==(const DetectedBarcode &) const = default;
};

namespace FrameBarcodeReader {
// Every barcode zxing-cpp finds in the picture, in its order. Any thread.
QList<DetectedBarcode> read(const QImage &frame);
} // namespace FrameBarcodeReader

// Decodes camera frames on the thread pool, one at a time: a frame offered while one is being
// read waits, and a newer one replaces it, so a fast camera never builds a queue. Each decoded
// frame is one `detected` event on this object's thread.
class FrameDecoder : public QObject {
    Q_OBJECT
public:
    explicit FrameDecoder(QObject *parent = nullptr);
    ~FrameDecoder() override;

    void offer(const QImage &frame);
    bool isBusy() const { return m_watcher.isRunning(); }

Q_SIGNALS:
    void detected(const QList<korvo::DetectedBarcode> &barcodes);

private:
    void startNext();

    QFutureWatcher<QList<DetectedBarcode>> m_watcher;
    std::optional<QImage> m_pending;
};

} // namespace korvo
