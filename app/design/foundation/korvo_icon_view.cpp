#include "design/foundation/korvo_icon_view.h"

#include "core/theme/korvo_palette.h"
#include "design/foundation/korvo_style.h"

#include <QPainter>

namespace korvo {

KorvoIconView::KorvoIconView(KorvoIcon icon, double size, std::function<QColor()> color, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_size(size)
    , m_color(std::move(color))
{
    setFixedSize(static_cast<int>(std::ceil(size)) + 2, static_cast<int>(std::ceil(size)) + 2);
}

void KorvoIconView::setIcon(KorvoIcon icon)
{
    m_icon = icon;
    update();
}

void KorvoIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintIcon(painter, m_icon, QRectF(rect()), m_size, m_color());
}

KorvoIconTile::KorvoIconTile(
    KorvoIcon icon, QColor accent, double side, double radius, double iconSize, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_accent(accent)
    , m_radius(radius)
    , m_iconSize(iconSize)
{
    setFixedSize(static_cast<int>(side), static_cast<int>(side));
}

void KorvoIconTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    korvo_ui::paintBox(painter, QRectF(rect()), m_radius, KorvoColors::withOpacity(m_accent, 0.12));
    paintIcon(painter, m_icon, QRectF(rect()), m_iconSize, m_accent);
}

} // namespace korvo
