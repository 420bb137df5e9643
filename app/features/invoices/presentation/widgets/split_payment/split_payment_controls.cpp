#include "features/invoices/presentation/widgets/split_payment/split_payment_controls.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_style.h"
#include "features/invoices/presentation/widgets/cart/cart_controls.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace korvo {

namespace {
namespace split_payment_controls_cpp {

// One stem forking into two arrows: a payment taken apart.
void paintSplitGlyph(QPainter &painter, const QRectF &box, const QColor &color)
{
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    QPen pen(color, std::max(1.6, s * 0.11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(c.x(), c.y() + s * 0.42);
    path.lineTo(c.x(), c.y() + s * 0.05);
    path.lineTo(c.x() - s * 0.32, c.y() - s * 0.34);
    path.moveTo(c.x(), c.y() + s * 0.05);
    path.lineTo(c.x() + s * 0.32, c.y() - s * 0.34);
    const double head = s * 0.16;
    for (const double side : { -1.0, 1.0 }) {
        const QPointF tip(c.x() + side * s * 0.32, c.y() - s * 0.34);
        path.moveTo(tip.x() - side * head, tip.y());
        path.lineTo(tip);
        path.lineTo(tip.x(), tip.y() + head);
    }
    painter.drawPath(path);
    painter.restore();
}

// Space and Enter press the control, as a click does.
bool pressesByKey(QAbstractButton *button, QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!event->isAutoRepeat()) {
            button->click();
        }
        return true;
    }
    return false;
}

} // namespace split_payment_controls_cpp
} // namespace

SplitPaymentTile::SplitPaymentTile(bool active, bool compact, QWidget *parent)
    : QAbstractButton(parent)
    , m_active(active)
    , m_compact(compact)
    , m_fade(new korvo_ui::Transition(this, 200))
{
    setObjectName(QStringLiteral("splitPaymentTile"));
    setText(l10n::text(QStringLiteral("split_payment.button")));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_fade->jump(active);
}

void SplitPaymentTile::setActive(bool active)
{
    m_active = active;
    m_fade->setTarget(active);
}

QColor SplitPaymentTile::fillColor() const
{
    return m_active ? QColor::fromRgba(KorvoColors::brand) : QColor(Qt::transparent);
}

QSize SplitPaymentTile::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    const double label = korvo_ui::textWidth(text(), KorvoText::label().withWeight(700), scale);
    if (m_compact) {
        return QSize(int(std::max(72.0, label + 20)), int(56 * scale));
    }
    return QSize(int(label + 20 + 26 + 8), int(std::max(48.0, 44 * scale)));
}

void SplitPaymentTile::paintEvent(QPaintEvent *)
{
    namespace d = split_payment_controls_cpp;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = m_fade->value();
    const double scale = KorvoTextScale::fontScale(this);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor brand = QColor::fromRgba(KorvoColors::brand);
    if (t > 0) {
        korvo_ui::paintShadows(
            painter, box, 12, { { KorvoColors::withOpacity(KorvoColors::brand, 0.25 * t).rgba(), 3, 8 } });
    }
    korvo_ui::paintBox(painter, box, 12, korvo_ui::mix(QColor(Qt::transparent), brand, t),
        korvo_ui::mix(KorvoColors::lineStrong(), brand, t), hasFocus() ? 2 : 1);
    const QColor content = korvo_ui::mix(brand, QColor(Qt::white), t);
    const QColor ink = korvo_ui::mix(KorvoColors::ink(), QColor(Qt::white), t);
    const KorvoTextStyle style = KorvoText::label().withWeight(700);
    if (m_compact) {
        d::paintSplitGlyph(painter, QRectF(box.center().x() - 10, box.top() + 8, 20, 20), content);
        korvo_ui::drawText(painter,
            QRectF(box.left() + 4, box.top() + 30, box.width() - 8, box.height() - 34), text(), style, scale,
            Qt::AlignHCenter | Qt::AlignTop, ink);
        return;
    }
    const double label = korvo_ui::textWidth(text(), style, scale);
    const double left = (box.width() - (20 + 8 + label)) / 2;
    d::paintSplitGlyph(
        painter, korvo_ui::mirrored(this, QRectF(box.left() + left, box.center().y() - 10, 20, 20)), content);
    korvo_ui::drawText(painter,
        korvo_ui::mirrored(this, QRectF(box.left() + left + 28, box.top(), label + 2, box.height())), text(),
        style, scale, Qt::AlignVCenter, ink);
}

void SplitPaymentTile::keyPressEvent(QKeyEvent *event)
{
    if (!split_payment_controls_cpp::pressesByKey(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

SplitPaymentButton::SplitPaymentButton(bool active, QWidget *parent)
    : QAbstractButton(parent)
    , m_active(active)
    , m_fade(new korvo_ui::Transition(this, 150))
    , m_badge(new KeyHintBadge(PosShortcut::splitPayment, std::nullopt, false, this))
{
    setObjectName(QStringLiteral("splitPaymentButton"));
    setText(l10n::text(QStringLiteral("split_payment.title")));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_fade->jump(active);
}

void SplitPaymentButton::setActive(bool active)
{
    m_active = active;
    m_fade->setTarget(active);
}

QColor SplitPaymentButton::borderColor() const
{
    return m_active ? QColor::fromRgba(KorvoColors::brand) : KorvoColors::line();
}

QSize SplitPaymentButton::sizeHint() const
{
    const double scale = KorvoTextScale::fontScale(this);
    const double label = korvo_ui::textWidth(text(), KorvoText::label().withWeight(700), scale);
    return QSize(int(std::max(96.0, label + 24)), int(64 * scale));
}

void SplitPaymentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = m_fade->value();
    const double scale = KorvoTextScale::fontScale(this);
    const QColor brand = QColor::fromRgba(KorvoColors::brand);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    korvo_ui::paintBox(painter, box, 10, korvo_ui::mix(KorvoColors::surface(), KorvoColors::brand50(), t),
        korvo_ui::mix(KorvoColors::line(), brand, t), 1 + t + (hasFocus() ? 1 : 0));
    split_payment_controls_cpp::paintSplitGlyph(painter, QRectF(box.center().x() - 11, box.top() + 9, 22, 22),
        korvo_ui::mix(KorvoColors::ink2(), brand, t));
    korvo_ui::drawText(painter, QRectF(box.left() + 6, box.top() + 34 * scale, box.width() - 12, 20 * scale),
        text(), KorvoText::label().withWeight(700).withColor(korvo_ui::mix(KorvoColors::ink(), brand, t)),
        scale, Qt::AlignHCenter | Qt::AlignVCenter);
}

void SplitPaymentButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeBadge();
}

void SplitPaymentButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        placeBadge();
    }
}

void SplitPaymentButton::placeBadge()
{
    // The shortcut's key sits in the top end corner and takes no taps.
    const QSize badge = m_badge->sizeHint();
    m_badge->setGeometry(
        korvo_ui::mirrored(this, QRectF(width() - badge.width() - 4, 4, badge.width(), badge.height()))
            .toRect());
}

void SplitPaymentButton::keyPressEvent(QKeyEvent *event)
{
    if (!split_payment_controls_cpp::pressesByKey(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

} // namespace korvo
