#include "design/components/korvo_pull_refresh.h"

#include "core/theme/korvo_palette.h"
#include "design/components/korvo_load_more.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QScrollBar>

namespace korvo {

KorvoPullRefresh::KorvoPullRefresh(QAbstractScrollArea *area, std::function<void()> onRefresh)
    : QObject(area)
    , m_area(area)
    , m_onRefresh(std::move(onRefresh))
    , m_spinner(new KorvoSpinner(24, 2.5, QColor::fromRgba(KorvoColors::brand), area))
{
    m_spinner->setObjectName(QStringLiteral("pullRefreshSpinner"));
    m_spinner->hide();
    area->viewport()->installEventFilter(this);
    area->installEventFilter(this);
}

void KorvoPullRefresh::finish()
{
    m_refreshing = false;
    m_spinner->hide();
}

void KorvoPullRefresh::place()
{
    if (m_area) {
        m_spinner->move((m_area->width() - m_spinner->width()) / 2, 12);
        m_spinner->raise();
    }
}

bool KorvoPullRefresh::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_area) {
        return false;
    }
    if (watched == m_area) {
        if (event->type() == QEvent::Resize) {
            place();
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *press = static_cast<QMouseEvent *>(event);
        const QScrollBar *bar = m_area->verticalScrollBar();
        m_tracking = press->button() == Qt::LeftButton && bar->value() == bar->minimum() && !m_refreshing;
        m_startY = int(press->position().y());
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *release = static_cast<QMouseEvent *>(event);
        const bool pulled = m_tracking && release->position().y() - m_startY >= kThreshold;
        m_tracking = false;
        if (pulled && !m_refreshing) {
            m_refreshing = true;
            place();
            m_spinner->show();
            if (m_onRefresh) {
                m_onRefresh();
            }
        }
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace korvo
