#include "design/statement/statement_parts.h"

#include "core/document/statement_entry.h"
#include "design/foundation/korvo_style.h"
#include "design/statement/statement_entry_style.h"

#include <QBoxLayout>
#include <QPainter>
#include <algorithm>

namespace korvo {

WrapLayout::WrapLayout(QWidget *parent, int spacing, int runSpacing, bool centred)
    : QLayout(parent)
    , m_spacing(spacing)
    , m_runSpacing(runSpacing)
    , m_centred(centred)
{
    setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout()
{
    while (QLayoutItem *item = takeAt(0)) {
        delete item;
    }
}

void WrapLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *WrapLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

void WrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

QSize WrapLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        width += (width > 0 ? m_spacing : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    return { width, height };
}

QSize WrapLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items) {
        size = size.expandedTo(item->minimumSize());
    }
    return size;
}

int WrapLayout::place(const QRect &rect, bool apply) const
{
    // Runs are measured first so that each can be centred on its own height.
    struct Run {
        QList<QLayoutItem *> items;
        int height = 0;
    };
    QList<Run> runs(1);
    int x = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        const int width = std::min(hint.width(), std::max(0, rect.width()));
        if (!runs.last().items.isEmpty() && x + m_spacing + width > rect.width()) {
            runs.append(Run {});
            x = 0;
        }
        x += (runs.last().items.isEmpty() ? 0 : m_spacing) + width;
        runs.last().items.append(item);
        runs.last().height = std::max(runs.last().height, hint.height());
    }
    const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    int y = rect.y();
    for (const Run &run : runs) {
        int at = 0;
        for (QLayoutItem *item : run.items) {
            const QSize hint = item->sizeHint();
            const int width = std::min(hint.width(), std::max(0, rect.width() - at));
            const int top = m_centred ? y + (run.height - hint.height()) / 2 : y;
            if (apply) {
                const int left = rtl ? rect.right() + 1 - at - width : rect.x() + at;
                item->setGeometry(QRect(left, top, width, hint.height()));
            }
            at += width + m_spacing;
        }
        y += run.height + m_runSpacing;
    }
    return y - rect.y() - (runs.isEmpty() ? 0 : m_runSpacing);
}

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
