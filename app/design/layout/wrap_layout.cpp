#include "design/layout/wrap_layout.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace korvo {

WrapLayout::WrapLayout(double spacing, double runSpacing, QWidget *parent)
    : QLayout(parent)
    , m_spacing(spacing)
    , m_runSpacing(runSpacing)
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

QLayoutItem *WrapLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *WrapLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int WrapLayout::heightForWidth(int width) const
{
    return layOut(QRect(0, 0, width, 0), false);
}

QSize WrapLayout::sizeHint() const
{
    // One run: every item side by side.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        width += hint.width() + (width > 0 ? qRound(m_spacing) : 0);
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

QSize WrapLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items) {
        size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void WrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    layOut(rect, true);
}

int WrapLayout::layOut(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const bool rightToLeft = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    struct Placed {
        QLayoutItem *item;
        QSize size;
    };
    QList<QList<Placed>> runs(1);
    int lineWidth = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize hint = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        const int needed = hint.width() + (runs.last().isEmpty() ? 0 : qRound(m_spacing));
        if (!runs.last().isEmpty() && lineWidth + needed > area.width()) {
            runs.append(QList<Placed>());
            lineWidth = 0;
        }
        lineWidth += hint.width() + (runs.last().isEmpty() ? 0 : qRound(m_spacing));
        runs.last().append({ item, hint });
    }
    int y = area.top();
    bool first = true;
    for (const QList<Placed> &run : runs) {
        if (run.isEmpty()) {
            continue;
        }
        if (!first) {
            y += qRound(m_runSpacing);
        }
        first = false;
        int runHeight = 0;
        for (const Placed &placed : run) {
            runHeight = std::max(runHeight, placed.size.height());
        }
        if (apply) {
            int x = 0;
            for (const Placed &placed : run) {
                const int left = rightToLeft ? area.right() + 1 - x - placed.size.width() : area.left() + x;
                placed.item->setGeometry(
                    QRect(QPoint(left, y + (runHeight - placed.size.height()) / 2), placed.size));
                x += placed.size.width() + qRound(m_spacing);
            }
        }
        y += runHeight;
    }
    return y - rect.top() + contentsMargins().bottom();
}

} // namespace korvo
