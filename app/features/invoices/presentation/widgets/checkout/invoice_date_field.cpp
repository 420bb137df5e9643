#include "features/invoices/presentation/widgets/checkout/invoice_date_field.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_icons.h"
#include "design/foundation/korvo_style.h"

#include <QPainter>
#include <algorithm>

namespace korvo {

InvoiceDateField::InvoiceDateField(bool canChange, Today today, QWidget *parent)
    : QAbstractButton(parent)
    , m_canChange(canChange)
    , m_today(std::move(today))
    , m_date(QDateTime::currentDateTime())
{
    setObjectName(QStringLiteral("invoiceDateField"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Only a user who may change the date can reach it by keyboard or pointer.
    setFocusPolicy(m_canChange ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(m_canChange ? Qt::PointingHandCursor : Qt::ArrowCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { openPicker(); });
    setDate(m_date);
}

QDate InvoiceDateField::today() const
{
    return m_today ? m_today() : QDate::currentDate();
}

void InvoiceDateField::setDate(const QDateTime &date)
{
    m_date = date;
    setToolTip(isNotToday() ? l10n::text(u"invoice_date_not_today") : QString());
    updateGeometry();
    update();
}

bool InvoiceDateField::isNotToday() const
{
    return m_date.date() != today();
}

QString InvoiceDateField::shownText() const
{
    return KorvoDateField::formatDate(m_date.date());
}

QDate InvoiceDateField::firstPickable(const QDate &formDate, const QDate &today)
{
    return std::min(formDate, today.addDays(-365));
}

QDate InvoiceDateField::lastPickable(const QDate &formDate, const QDate &today)
{
    return std::max(formDate, today.addDays(365));
}

QDialog *InvoiceDateField::openPicker()
{
    if (!m_canChange) {
        return nullptr;
    }
    const QDate now = today();
    const QDate shown = m_date.date();
    return openKorvoDatePicker(this, shown, firstPickable(shown, now), lastPickable(shown, now),
        l10n::text(u"invoice_date"), [this](const QDate &picked) { Q_EMIT datePicked(picked); });
}

QSize InvoiceDateField::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    const double text = korvo_ui::textWidth(shownText(), KorvoText::label(), scale);
    const double arrow = m_canChange ? 20 : 0;
    return QSize(int(std::ceil(12 + 16 + 6 + text + arrow + 12)), int(std::ceil(20 * scale + 12)));
}

void InvoiceDateField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool warn = isNotToday();
    const QColor fill = warn ? KorvoColors::warningBg() : KorvoColors::surface();
    const QColor border = warn ? KorvoColors::warningBorder() : KorvoColors::line();
    const QColor ink = warn ? KorvoColors::warningInk() : KorvoColors::ink();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    korvo_ui::paintBox(painter, box, box.height() / 2, fill,
        hasFocus() ? QColor::fromRgba(KorvoColors::brandBright) : border, hasFocus() ? 2.0 : 1.0);
    const double scale = KorvoTextScale::fontScale(this);
    double x = 12;
    paintIcon(painter, KorvoIcon::calendar, korvo_ui::mirrored(this, QRectF(x, 0, 16, height())), 16, ink);
    x += 22;
    const double arrow = m_canChange ? 20 : 0;
    const QRectF text = korvo_ui::mirrored(this, QRectF(x, 0, width() - x - 12 - arrow, height()));
    korvo_ui::drawText(painter, text, shownText(), KorvoText::label().withWeight(600), scale,
        Qt::AlignLeading | Qt::AlignVCenter, ink);
    if (m_canChange) {
        paintIcon(painter, KorvoIcon::chevronDown,
            korvo_ui::mirrored(this, QRectF(width() - 12 - 16, 0, 16, height())), 14, ink);
    }
}

} // namespace korvo
