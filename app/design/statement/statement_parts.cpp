#include "design/statement/statement_parts.h"

#include "core/document/statement_entry.h"
#include "design/foundation/korvo_style.h"
#include "design/statement/statement_entry_style.h"

#include <QBoxLayout>
#include <QPainter>
#include <algorithm>

namespace korvo {

StatementKindTile::StatementKindTile(
    const StatementEntry &entry, int side, double radius, double iconSize, QWidget *parent)
    : QWidget(parent)
    , m_icon(StatementEntryStyle::of(entry).icon)
    , m_radius(radius)
    , m_iconSize(iconSize)
    , m_tint([entry] { return StatementEntryStyle::of(entry).tint; })
    , m_ink([entry] { return StatementEntryStyle::of(entry).ink; })
{
    setFixedSize(side, side);
}

void StatementKindTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    korvo_ui::paintBox(painter, QRectF(rect()), m_radius, m_tint());
    paintIcon(painter, m_icon, QRectF(rect()), m_iconSize, m_ink());
}

StatementPillBox::StatementPillBox(
    std::function<QColor()> fill, double radius, QMargins padding, QWidget *parent)
    : QWidget(parent)
    , m_fill(std::move(fill))
    , m_radius(radius)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void StatementPillBox::addWidget(QWidget *widget)
{
    static_cast<QHBoxLayout *>(layout())->addWidget(widget, 0, Qt::AlignVCenter);
}

void StatementPillBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    korvo_ui::paintBox(painter, box, m_radius < 0 ? box.height() / 2 : m_radius, m_fill());
}

} // namespace korvo
