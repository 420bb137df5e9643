#include "core/sync/pull_guard.h"

#include "database/app_database.h"

#include <QDebug>
#include <algorithm>

namespace korvo::sync {

PullGuard::PullGuard(QString entityType, const std::vector<db::QueuedRef> &queued, QSet<QString> promotedAway,
    const QSet<QString> &pushedDuringPull)
    : m_entityType(std::move(entityType))
    , m_promotedAway(std::move(promotedAway))
{
    for (const db::QueuedRef &ref : queued) {
        m_held.insert(ref.serverId.value_or(ref.localId));
        if (ref.operation == QLatin1String("create")) {
            m_unsentCreates.insert(ref.localId);
        }
    }
    m_held.unite(pushedDuringPull);
}

QCoro::Task<PullGuard> PullGuard::load(db::AppDatabase &database, QString entityType)
{
    db::AppDatabase *source = &database;
    auto task = database.run([source, entityType](db::Connection &) {
        db::SyncDao &dao = source->syncDao();
        return PullGuard(entityType, dao.queuedRefsOf(entityType), dao.recentlyPromotedAway(entityType),
            dao.pushedDuringPull(entityType));
    });
    co_return co_await std::move(task);
}

void PullGuard::noteOldest(std::optional<QDateTime> &oldest, const std::optional<QDateTime> &at)
{
    if (at && at->isValid() && (!oldest || *at < *oldest)) {
        oldest = *at;
    }
}

bool PullGuard::keepsLocal(const QString &id, const std::optional<QDateTime> &changedAt)
{
    const bool promoted = m_promotedAway.contains(id);
    if (!promoted && !m_held.contains(id)) {
        return false;
    }
    // Each id is logged, and its change time counted, once per pull.
    if (m_reported.contains(id)) {
        return true;
    }
    m_reported.insert(id);
    const QString where = m_entityType + QLatin1Char('#') + id;
    qDebug().noquote() << (promoted ? QString(QStringLiteral("PullGuard: holding ") + where
                               + QStringLiteral(" — this id was just promoted away"))
                                    : QString(QStringLiteral("PullGuard: keeping local ") + where
                                        + QStringLiteral(" — unsent write in the queue")));
    if (m_unsentCreates.contains(id)) {
        noteOldest(m_oldestUnsentCreate, changedAt);
    }
    if (promoted) {
        noteOldest(m_oldestPromotedAway, changedAt);
    }
    return true;
}

QDateTime PullGuard::watermark(const QDateTime &next, const std::optional<QDateTime> &previous) const
{
    const bool hasPrevious = previous && previous->isValid();
    QDateTime result = next;
    // Unsent creates hold the mark back only on a list pulled before, and only for a week:
    // older ones are left to a later full pull rather than pinning the watermark.
    if (m_oldestUnsentCreate && hasPrevious && *m_oldestUnsentCreate < next
        && *m_oldestUnsentCreate >= next.addSecs(-kMaxHoldSeconds)) {
        result = std::max(*m_oldestUnsentCreate, *previous);
    }
    if (!m_oldestPromotedAway || *m_oldestPromotedAway >= result) {
        return result;
    }
    if (hasPrevious && *m_oldestPromotedAway < *previous) {
        return *previous;
    }
    return *m_oldestPromotedAway;
}

} // namespace korvo::sync
