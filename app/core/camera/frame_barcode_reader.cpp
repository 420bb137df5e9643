#include "core/camera/frame_barcode_reader.h"

#include <QtConcurrent/QtConcurrentRun>
#include <ZXing/ReadBarcode.h>

namespace korvo {

namespace {
namespace frame_barcode_reader_cpp {

QString formatName(ZXing::BarcodeFormat format)
{
    using F = ZXing::BarcodeFormat;
    switch (format) {
    case F::Aztec:
        return QStringLiteral("aztec");
    case F::Codabar:
        return QStringLiteral("codabar");
    case F::Code39:
        return QStringLiteral("code39");
    case F::Code93:
        return QStringLiteral("code93");
    case F::Code128:
        return QStringLiteral("code128");
    case F::DataMatrix:
        return QStringLiteral("dataMatrix");
    case F::EAN8:
        return QStringLiteral("ean8");
    case F::EAN13:
        return QStringLiteral("ean13");
    case F::ITF:
        return QStringLiteral("itf");
    case F::PDF417:
        return QStringLiteral("pdf417");
    case F::QRCode:
    case F::MicroQRCode:
        return QStringLiteral("qrCode");
    case F::UPCA:
        return QStringLiteral("upcA");
    case F::UPCE:
        return QStringLiteral("upcE");
    default:
        return QStringLiteral("unknown");
    }
}

} // namespace frame_barcode_reader_cpp
} // namespace

QList<DetectedBarcode> FrameBarcodeReader::read(const QImage &frame)
{
    if (frame.isNull()) {
        return {};
    }
    const QImage gray = frame.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(
        gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    QList<DetectedBarcode> out;
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid()) {
            continue;
        }
        const std::string text = result.text();
        out.append({ QString::fromUtf8(text.data(), qsizetype(text.size())),
            frame_barcode_reader_cpp::formatName(result.format()) });
    }
    return out;
}

FrameDecoder::FrameDecoder(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] {
        const QList<DetectedBarcode> barcodes = m_watcher.result();
        startNext();
        Q_EMIT detected(barcodes);
    });
}

FrameDecoder::~FrameDecoder()
{
    // The running read holds its own copy of the frame; its result is simply not delivered.
    m_watcher.disconnect();
}

void FrameDecoder::offer(const QImage &frame)
{
    m_pending = frame;
    if (!m_watcher.isRunning()) {
        startNext();
    }
}

void FrameDecoder::startNext()
{
    if (!m_pending) {
        return;
    }
    QImage frame = std::move(*m_pending);
    m_pending.reset();
    m_watcher.setFuture(QtConcurrent::run(&FrameBarcodeReader::read, std::move(frame)));
}

} // namespace korvo
