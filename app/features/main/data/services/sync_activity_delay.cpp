#include "features/main/data/services/sync_activity_delay.h"

namespace korvo::main {

SyncActivityDelay::SyncActivityDelay(int showDelayMs, int holdMs, QObject *parent)
    : QObject(parent)
{
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(showDelayMs);
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(holdMs);
    connect(&m_showTimer, &QTimer::timeout, this, [this] { show(m_latest); });
    connect(&m_holdTimer, &QTimer::timeout, this, [this] { show(std::nullopt); });
}

void SyncActivityDelay::follow(sync::SyncActivityNotifier &notifier)
{
    connect(&notifier, &sync::SyncActivityNotifier::changed, this,
        [this, &notifier] { setActivity(notifier.activity()); });
    setActivity(notifier.activity());
}

void SyncActivityDelay::setActivity(const std::optional<sync::SyncActivity> &activity)
{
    m_latest = activity;
    if (activity) {
        m_holdTimer.stop();
        if (m_shown)
            show(activity); // already on screen: follow the step's progress
        else if (!m_showTimer.isActive())
            m_showTimer.start();
        return;
    }
    m_showTimer.stop();
    if (m_shown && !m_holdTimer.isActive())
        m_holdTimer.start();
}

void SyncActivityDelay::show(const std::optional<sync::SyncActivity> &activity)
{
    if (m_shown == activity)
        return;
    m_shown = activity;
    Q_EMIT changed();
}

} // namespace korvo::main
