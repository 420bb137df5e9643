#include "features/invoices/presentation/widgets/cart/tinted_icon_button.h"

#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_style.h"

#include <QPainter>

namespace korvo {

TintedIconButton::TintedIconButton(KorvoIcon icon, QColor color, double side, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_color(color)
    , m_side(side)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

TintedIconButton *TintedIconButton::glyph(KorvoIcon icon, QColor color, double side)
{
    auto *glyph = new TintedIconButton(icon, color, side);
    glyph->setPlain(true);
    glyph->setFocusPolicy(Qt::NoFocus);
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    return glyph;
}

void TintedIconButton::setIcon(KorvoIcon icon)
{
    m_icon = icon;
    update();
}

void TintedIconButton::setColor(QColor color)
{
    m_color = color;
    update();
}

void TintedIconButton::setPlain(bool plain)
{
    m_plain = plain;
    update();
}

QSize TintedIconButton::sizeHint() const
{
    const int side = qRound(m_side);
    return { side, side };
}

void TintedIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (!m_plain) {
        korvo_ui::paintBox(painter, box, 8, KorvoColors::withOpacity(m_color, isDown() ? 0.22 : 0.12));
    }
    if (hasFocus()) {
        korvo_ui::paintBox(painter, box, 8, Qt::transparent, m_color, 1.5);
    }
    paintIcon(painter, m_icon, box, m_side * 0.55, m_color);
}

} // namespace korvo
