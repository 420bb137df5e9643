#include "features/invoices/presentation/widgets/scanner/scanner_views.h"

#include "core/barcode/gtin.h"
#include "core/barcode/invoice_barcode.h"
#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/theme/korvo_text.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "features/invoices/data/models/invoice_details_model.h"
#include "features/invoices/presentation/widgets/scanner/barcode_scanner_sheet.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <stdexcept>

namespace korvo {

namespace {
namespace scanner_views_cpp {

// Black bars on white with a white margin, the value printed under them.
class Code128View : public QWidget {
public:
    Code128View(const QString &value, QWidget *parent)
        : QWidget(parent)
        , m_value(value)
    {
        setFixedSize(260, 70);
        try {
            m_modules = doc::code128Modules(value);
        } catch (const std::invalid_argument &) {
            m_modules.reset();
        }
    }
    bool drawable() const { return m_modules.has_value(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_modules) {
            return;
        }
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        constexpr double margin = 6;
        constexpr double textHeight = 14;
        const QRectF area(margin, margin, width() - 2 * margin, height() - 2 * margin - textHeight);
        const double sx = area.width() / m_modules->width;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        for (const QRectF &bar : m_modules->bars) {
            painter.drawRect(
                QRectF(area.left() + bar.left() * sx, area.top(), bar.width() * sx, area.height()));
        }
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(
            QRectF(0, area.bottom(), width(), textHeight + margin), Qt::AlignHCenter | Qt::AlignTop, m_value);
    }

private:
    QString m_value;
    std::optional<doc::BarcodeModules> m_modules;
};

// A camera outline struck through.
class NoCameraIcon : public QWidget {
public:
    explicit NoCameraIcon(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(4, 12, 24, 18), 3, 3);
        QPainterPath lens;
        lens.moveTo(28, 18);
        lens.lineTo(36, 13);
        lens.lineTo(36, 29);
        lens.lineTo(28, 24);
        painter.drawPath(lens);
        painter.drawLine(QPointF(4, 4), QPointF(36, 36));
    }
};

} // namespace scanner_views_cpp
} // namespace

InvoiceBarcodeCard::InvoiceBarcodeCard(
    const InvoiceDetailsModel &invoice, std::function<bool()> showBarcode, QWidget *parent)
    : QWidget(parent)
    , m_value(InvoiceBarcode::valueFor(invoice.id, invoice.localInvoiceNumber, invoice.invoiceNumber))
{
    setObjectName(QStringLiteral("invoiceBarcodeCard"));
    // Without a value the setting is not even asked.
    m_shown = m_value && showBarcode && showBarcode();
    if (!m_shown) {
        hide();
        return;
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    column->addWidget(new KorvoLabel(
        l10n::text(u"invoice_barcode"),
        [] { return KorvoText::caption().withSize(13).withColor(KorvoColors::ink2()); }, this));
    m_bars = new scanner_views_cpp::Code128View(*m_value, this);
    m_bars->setObjectName(QStringLiteral("bars"));
    column->addWidget(m_bars, 0, Qt::AlignHCenter);
}

bool InvoiceBarcodeCard::hasBars() const
{
    const auto *bars = dynamic_cast<const scanner_views_cpp::Code128View *>(m_bars);
    return bars && bars->drawable();
}

void InvoiceBarcodeCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(KorvoColors::line(), 1));
    painter.setBrush(KorvoColors::surface());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

CameraScannerError::CameraScannerError(CameraError error, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cameraScannerError"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch();
    column->addWidget(new scanner_views_cpp::NoCameraIcon(this), 0, Qt::AlignHCenter);
    m_message = new KorvoLabel(
        l10n::text(BarcodeScannerSheet::errorKey(error)),
        [] { return KorvoText::body().withColor(QColor(Qt::white)); }, this);
    m_message->setWrap(true);
    m_message->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_message);
    column->addStretch();
}

QString CameraScannerError::message() const
{
    return m_message->text();
}

void CameraScannerError::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

GtinCheckDigitHint::GtinCheckDigitHint(QLineEdit *field, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("gtinCheckDigitHint"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(6);
    row->addWidget(new KorvoIconView(
        KorvoIcon::info, 15, [] { return KorvoColors::warningInk(); }, this));
    auto *text = new KorvoLabel(
        l10n::text(u"barcode_check_digit_warning"),
        [] { return KorvoText::caption().withSize(12).withColor(KorvoColors::warningInk()); }, this);
    text->setWrap(true);
    row->addWidget(text, 1);
    connect(field, &QLineEdit::textChanged, this, &GtinCheckDigitHint::follow);
    follow(field->text());
}

void GtinCheckDigitHint::follow(const QString &text)
{
    const QString trimmed = text.trimmed();
    m_warning = Gtin::looksLikeGtin(trimmed) && !Gtin::isValid(trimmed);
    setVisible(m_warning);
}

} // namespace korvo
