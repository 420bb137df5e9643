#include "core/sync/unsynced_tracker.h"

#include "core/sync/sync_mode_store.h"

#include <algorithm>

namespace korvo::sync {

UnsyncedTracker::UnsyncedTracker(
    SyncModeStore &modes, const WatchIds &watch, StrategySource strategy, QObject *parent)
    : QObject(parent)
    , m_strategy(std::move(strategy))
{
    m_modeConnection = connect(&modes, &SyncModeStore::modeChanged, this, &UnsyncedTracker::changed);
    if (watch) {
        m_watch = watch(this, [this](UnsyncedIds ids) { take(std::move(ids)); });
    }
}

UnsyncedTracker::~UnsyncedTracker()
{
    dispose();
}

void UnsyncedTracker::dispose()
{
    disconnect(m_modeConnection);
    m_watch.reset();
}

void UnsyncedTracker::take(UnsyncedIds ids)
{
    // The outbox changes far more often than these sets do: only a real change repaints lists.
    if (ids == m_latest) {
        return;
    }
    m_latest = std::move(ids);
    Q_EMIT changed();
}

bool UnsyncedTracker::enabled() const
{
    const auto strategy = m_strategy ? m_strategy() : nullptr;
    return !strategy || strategy->mode() != SyncMode::offlineOnly;
}

bool UnsyncedTracker::isUnsynced(const QString &entityType, const QString &id) const
{
    if (!enabled()) {
        return false;
    }
    const auto found = m_latest.constFind(entityType);
    return found != m_latest.cend() && found->contains(id);
}

bool UnsyncedTracker::isUnsynced(const QString &entityType, qint64 id) const
{
    return isUnsynced(entityType, QString::number(id));
}

bool UnsyncedTracker::anyUnsynced(const QString &entityType, const QStringList &ids) const
{
    return enabled() && std::any_of(ids.cbegin(), ids.cend(), [&](const QString &id) {
        return isUnsynced(entityType, id);
    });
}

bool UnsyncedTracker::anyUnsynced(const QString &entityType, const QList<qint64> &ids) const
{
    return enabled()
        && std::any_of(ids.cbegin(), ids.cend(), [&](qint64 id) { return isUnsynced(entityType, id); });
}

} // namespace korvo::sync
