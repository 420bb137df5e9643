#include "features/invoices/presentation/widgets/scanner/barcode_scanner_sheet.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_text.h"
#include "core/utils/sound_helper.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_icons.h"
#include "di/service_registry.h"
#include "features/invoices/presentation/widgets/sheet_modal.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>

namespace korvo {

namespace {
namespace barcode_scanner_sheet_cpp {

constexpr QRgb kRoyalBlue = 0xFF4169E1;
constexpr double kCornerRadius = 24;
constexpr int kButtonSide = 44;

enum class Glyph { close, flash };

// A square icon button of the sheet's top row.
class SheetButton : public QAbstractButton {
public:
    SheetButton(Glyph glyph, QColor background, QColor ink, QWidget *parent)
        : QAbstractButton(parent)
        , m_glyph(glyph)
        , m_background(std::move(background))
        , m_ink(std::move(ink))
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(kButtonSide, kButtonSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_background);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
        const QRectF box = QRectF(rect()).adjusted(11, 11, -11, -11);
        if (m_glyph == Glyph::close) {
            paintIcon(painter, KorvoIcon::close, box, box.width(), m_ink);
            return;
        }
        // A lightning bolt; filled while the torch is on.
        QPainterPath bolt;
        bolt.moveTo(box.left() + box.width() * 0.58, box.top());
        bolt.lineTo(box.left() + box.width() * 0.18, box.top() + box.height() * 0.56);
        bolt.lineTo(box.left() + box.width() * 0.48, box.top() + box.height() * 0.56);
        bolt.lineTo(box.left() + box.width() * 0.40, box.bottom());
        bolt.lineTo(box.left() + box.width() * 0.82, box.top() + box.height() * 0.42);
        bolt.lineTo(box.left() + box.width() * 0.52, box.top() + box.height() * 0.42);
        bolt.closeSubpath();
        painter.setPen(QPen(m_ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(isChecked() ? QBrush(m_ink) : Qt::NoBrush);
        painter.drawPath(bolt);
    }

private:
    Glyph m_glyph;
    QColor m_background;
    QColor m_ink;
};

// Text on a translucent black rounded box, centred on `centre`.
void paintPill(
    QPainter &painter, const QString &text, const QPointF &centre, const QFont &font, double maxWidth)
{
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double width = std::min(metrics.horizontalAdvance(text) + 32, maxWidth);
    const double height = metrics.height() + 16;
    const QRectF box(centre.x() - width / 2, centre.y() - height / 2, width, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 138));
    painter.drawRoundedRect(box, height / 2, height / 2);
    painter.setPen(Qt::white);
    painter.drawText(box.adjusted(16, 0, -16, 0), Qt::AlignCenter,
        metrics.elidedText(text, Qt::ElideRight, box.width() - 32));
}

void paintCrossedCamera(QPainter &painter, const QRectF &box)
{
    painter.save();
    painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const QRectF body(box.left() + 2, box.top() + box.height() * 0.3, box.width() * 0.66, box.height() * 0.5);
    painter.drawRoundedRect(body, 4, 4);
    QPolygonF lens;
    lens << QPointF(body.right(), body.center().y() - 4) << QPointF(box.right() - 2, body.top() + 2)
         << QPointF(box.right() - 2, body.bottom() - 2) << QPointF(body.right(), body.center().y() + 4);
    painter.drawPolygon(lens);
    painter.drawLine(box.topLeft() + QPointF(4, 4), box.bottomRight() - QPointF(4, 4));
    painter.restore();
}

// 80 % of the layer's height at its bottom edge, at most 720 wide.
void placeAtBottom(QWidget *layer, QWidget *sheet)
{
    const int h = int(layer->height() * 0.8);
    const int w = std::min(layer->width(), 720);
    sheet->setGeometry((layer->width() - w) / 2, layer->height() - h, w, h);
}

} // namespace barcode_scanner_sheet_cpp
} // namespace

BarcodeScannerSheet::BarcodeScannerSheet(Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_camera(inputs.camera ? std::move(inputs.camera) : std::make_unique<NoCamera>())
    , m_ingest(std::move(inputs.ingest))
    , m_playSound(std::move(inputs.playSound))
{
    using namespace barcode_scanner_sheet_cpp;
    auto *close = new SheetButton(Glyph::close, Qt::white, Qt::black, this);
    close->setObjectName(QStringLiteral("close"));
    close->setAccessibleName(l10n::text(u"close"));
    m_close = close;
    auto *torch = new SheetButton(Glyph::flash, QColor(0, 0, 0, 138), Qt::white, this);
    torch->setObjectName(QStringLiteral("torch"));
    torch->setAccessibleName(l10n::text(u"camera_scanner_torch"));
    torch->setCheckable(true);
    m_torch = torch;

    connect(m_close, &QAbstractButton::clicked, this, &BarcodeScannerSheet::closeRequested);
    connect(m_torch, &QAbstractButton::clicked, this, [this] { m_camera->setTorch(!m_camera->torchOn()); });
    connect(m_camera.get(), &BarcodeCamera::torchChanged, this, [this](bool on) { m_torch->setChecked(on); });
    connect(m_camera.get(), &BarcodeCamera::frameArrived, this, [this](const QImage &frame) {
        m_frame = frame;
        if (m_scanning) {
            m_decoder.offer(frame);
        }
        update();
    });
    connect(m_camera.get(), &BarcodeCamera::errorOccurred, this, [this](CameraError error) {
        m_error = error;
        update();
    });
    connect(&m_decoder, &FrameDecoder::detected, this, &BarcodeScannerSheet::onDetected);
    m_camera->start();
}

BarcodeScannerSheet::~BarcodeScannerSheet()
{
    stopCamera();
}

void BarcodeScannerSheet::stopCamera()
{
    if (m_camera) {
        m_camera->stop();
    }
}

void BarcodeScannerSheet::onDetected(const QList<DetectedBarcode> &barcodes)
{
    // The camera reports the same code many times a second: the flag is tested and cleared in
    // the step that accepts one, so the sheet reports exactly one code.
    if (!m_scanning || barcodes.isEmpty() || barcodes.front().rawText.isEmpty()) {
        return;
    }
    const DetectedBarcode &first = barcodes.front();
    const ScannedCode code
        = m_ingest.capture(first.rawText, BarcodeSource::camera, std::nullopt, first.formatName);
    if (code.isEmpty()) {
        return;
    }
    m_scanning = false;
    update();
    if (m_playSound) {
        m_playSound();
    }
    Q_EMIT accepted(code);
}

QRectF BarcodeScannerSheet::scanWindow(const QSizeF &size)
{
    const double w = 0.7 * size.width();
    const double h = 0.6 * w;
    return { (size.width() - w) / 2, (size.height() - h) / 2, w, h };
}

QString BarcodeScannerSheet::errorKey(CameraError error)
{
    switch (error) {
    case CameraError::permissionDenied:
        return QStringLiteral("camera_scanner_permission_denied");
    case CameraError::unsupported:
        return QStringLiteral("camera_scanner_unsupported");
    case CameraError::failed:
        break;
    }
    return QStringLiteral("camera_scanner_failed");
}

void BarcodeScannerSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void BarcodeScannerSheet::placeControls()
{
    using namespace barcode_scanner_sheet_cpp;
    const int top = 20;
    const int side = 16;
    // The close button leads and the torch trails, whatever the text direction.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int start = side;
    const int end = width() - side - kButtonSide;
    m_close->move(rtl ? end : start, top);
    m_torch->move(rtl ? start : end, top);
}

void BarcodeScannerSheet::paintEvent(QPaintEvent *)
{
    using namespace barcode_scanner_sheet_cpp;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();

    // Black, the two top corners rounded.
    QPainterPath shape;
    shape.moveTo(area.bottomLeft());
    shape.lineTo(area.left(), area.top() + kCornerRadius);
    shape.quadTo(area.topLeft(), QPointF(area.left() + kCornerRadius, area.top()));
    shape.lineTo(area.right() - kCornerRadius, area.top());
    shape.quadTo(area.topRight(), QPointF(area.right(), area.top() + kCornerRadius));
    shape.lineTo(area.bottomRight());
    shape.closeSubpath();
    painter.setClipPath(shape);
    painter.fillRect(area, Qt::black);

    const QFont bodyFont = KorvoText::body().withWeight(600).font();
    if (m_error) {
        const QRectF icon(area.center().x() - 20, area.center().y() - 44, 40, 40);
        paintCrossedCamera(painter, icon);
        painter.setPen(Qt::white);
        painter.setFont(bodyFont);
        painter.drawText(QRectF(24, icon.bottom() + 12, area.width() - 48, 80),
            Qt::AlignHCenter | Qt::TextWordWrap, l10n::text(errorKey(*m_error)));
    } else if (!m_frame.isNull()) {
        // Scaled to cover the sheet, centred.
        const QSizeF scaled = QSizeF(m_frame.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(area.center().x() - scaled.width() / 2, area.center().y() - scaled.height() / 2,
            scaled.width(), scaled.height());
        painter.drawImage(target, m_frame);
    }

    // Everything outside the scan window dimmed; corner marks and a middle line in the window.
    const QRectF window = scanWindow(area.size());
    QPainterPath veil;
    veil.setFillRule(Qt::OddEvenFill);
    veil.addRect(area);
    veil.addRect(window);
    painter.fillPath(veil, QColor(0, 0, 0, 138));
    QPen mark(QColor::fromRgba(kRoyalBlue), 4);
    mark.setCapStyle(Qt::FlatCap);
    painter.setPen(mark);
    const double arm = 30;
    const double l = window.left(), t = window.top(), r = window.right(), b = window.bottom();
    painter.drawPolyline(QPolygonF { { l, t + arm }, { l, t }, { l + arm, t } });
    painter.drawPolyline(QPolygonF { { r - arm, t }, { r, t }, { r, t + arm } });
    painter.drawPolyline(QPolygonF { { l, b - arm }, { l, b }, { l + arm, b } });
    painter.drawPolyline(QPolygonF { { r - arm, b }, { r, b }, { r, b - arm } });
    QColor line = QColor::fromRgba(kRoyalBlue);
    line.setAlphaF(0.8);
    painter.setPen(QPen(line, 2));
    painter.drawLine(QPointF(l + 10, window.center().y()), QPointF(r - 10, window.center().y()));

    paintPill(painter, l10n::text(u"scan_barcode"), QPointF(area.center().x(), 20 + kButtonSide / 2.0),
        bodyFont, std::max(0.0, area.width() - 2 * (16 + kButtonSide + 12)));
    const QFont hintFont = KorvoText::body().font();
    paintPill(painter, l10n::text(u"point_camera_to_barcode"),
        QPointF(area.center().x(), area.bottom() - 40 - QFontMetricsF(hintFont).height() / 2 - 8), hintFont,
        area.width() - 32);

    if (!m_scanning) {
        painter.fillRect(area, QColor(0, 0, 0, 138));
        const QRectF spinner(area.center().x() - 18, area.center().y() - 36, 36, 36);
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(spinner, 90 * 16, -270 * 16);
        painter.setFont(bodyFont);
        painter.drawText(QRectF(24, spinner.bottom() + 12, area.width() - 48, 40), Qt::AlignHCenter,
            l10n::text(u"searching_product"));
    }
}

KorvoModal *BarcodeScannerSheet::show(
    QWidget *anchor, Inputs inputs, std::function<void(const ScannedCode &)> onScanned)
{
    auto *sheet = new BarcodeScannerSheet(std::move(inputs));
    KorvoModal *modal = KorvoModal::open(anchor, sheet, true);
    if (!modal) {
        delete sheet;
        return nullptr;
    }
    keepAtBottom(modal, sheet, barcode_scanner_sheet_cpp::placeAtBottom);
    // The camera stops however the sheet ends: a code, the close button, Escape or the barrier.
    connect(modal, &KorvoModal::finished, sheet, &BarcodeScannerSheet::stopCamera);
    connect(sheet, &BarcodeScannerSheet::closeRequested, modal, [modal] { modal->finish(std::nullopt); });
    connect(sheet, &BarcodeScannerSheet::accepted, modal, [modal, onScanned](const ScannedCode &code) {
        modal->finish(1);
        if (onScanned) {
            onScanned(code);
        }
    });
    return modal;
}

KorvoModal *BarcodeScannerSheet::show(QWidget *anchor, std::function<void(const ScannedCode &)> onScanned)
{
    di::ServiceRegistry &registry = di::sl();
    Inputs inputs;
    if (registry.isRegistered<BarcodeCamera>()) {
        inputs.camera = registry.make<BarcodeCamera>();
    }
    if (registry.isRegistered<BarcodeIngest>()) {
        inputs.ingest = registry.get<BarcodeIngest>();
    }
    inputs.playSound = [] { SoundHelper::playAddToCart(); };
    return show(anchor, std::move(inputs), std::move(onScanned));
}

} // namespace korvo
