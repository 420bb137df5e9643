#include "features/invoices/presentation/widgets/checkout/discount_type_toggle.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_style.h"

#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

namespace korvo {

DiscountTypeSegment::DiscountTypeSegment(
    InvoiceDiscountType type, const QString &label, double fontSize, QWidget *parent)
    : QAbstractButton(parent)
    , m_type(type)
    , m_fontSize(fontSize)
    , m_fade(new korvo_ui::Transition(this, kFadeMs))
{
    setText(label);
    setToolTip(l10n::text(invoice_discount::labelKey(type)));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void DiscountTypeSegment::setCurrent(bool current)
{
    m_current = current;
    // The current segment is already chosen: nothing to report.
    setEnabled(!current);
    setCursor(current ? Qt::ArrowCursor : Qt::PointingHandCursor);
    if (m_shown) {
        m_fade->setTarget(current);
    } else {
        m_fade->jump(current);
        m_shown = true;
    }
}

double DiscountTypeSegment::fill() const
{
    return m_fade->value();
}

QSize DiscountTypeSegment::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    const double w
        = korvo_ui::textWidth(text(), KorvoText::label().withSize(m_fontSize).withWeight(700), scale);
    return QSize(std::max(40, int(std::ceil(w + 20))), int(std::ceil(m_fontSize * scale + 14)));
}

void DiscountTypeSegment::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    const double t = m_fade->value();
    if (t > 0) {
        QColor brand = QColor::fromRgba(KorvoColors::brand);
        brand.setAlphaF(float(t));
        korvo_ui::paintBox(painter, r, 6, brand);
    }
    if (!m_current && hasFocus()) {
        korvo_ui::paintBox(painter, r, 6, Qt::transparent, QColor::fromRgba(KorvoColors::brandBright), 1.5);
    }
    const QColor ink = korvo_ui::mix(KorvoColors::ink2(), QColor(Qt::white), t);
    korvo_ui::drawText(painter, r, text(), KorvoText::label().withSize(m_fontSize).withWeight(700),
        KorvoTextScale::fontScale(this), Qt::AlignCenter, ink);
}

DiscountTypeToggle::DiscountTypeToggle(
    InvoiceDiscountType value, double height, double fontSize, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
{
    setObjectName(QStringLiteral("discountTypeToggle"));
    setFixedHeight(int(std::ceil(height)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_amount = new DiscountTypeSegment(InvoiceDiscountType::Amount, l10n::text(u"amount"), fontSize, this);
    m_percentage
        = new DiscountTypeSegment(InvoiceDiscountType::Percentage, QStringLiteral("%"), fontSize, this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    row->addWidget(m_amount);
    row->addWidget(m_percentage);
    for (DiscountTypeSegment *segment : { m_amount, m_percentage }) {
        connect(segment, &QAbstractButton::clicked, this, [this, segment] {
            if (segment->type() != m_value) {
                Q_EMIT changed(segment->type());
            }
        });
    }
    setValue(value);
}

void DiscountTypeToggle::setValue(InvoiceDiscountType value)
{
    m_value = value;
    m_amount->setCurrent(value == InvoiceDiscountType::Amount);
    m_percentage->setCurrent(value == InvoiceDiscountType::Percentage);
}

DiscountTypeSegment *DiscountTypeToggle::segment(InvoiceDiscountType type) const
{
    return type == InvoiceDiscountType::Amount ? m_amount : m_percentage;
}

void DiscountTypeToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    korvo_ui::paintBox(painter, QRectF(rect()), 8, KorvoColors::bgSunken(), KorvoColors::line());
}

} // namespace korvo
