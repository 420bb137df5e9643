#include "core/sync/pull_guard.h"

#include "database/app_database.h"

#include <QDebug>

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
    const QString where = m_entityType + QLatin1Char('#') + id;
    if (m_held.contains(id)) {
        if (m_unsentCreates.contains(id)) {
            noteOldest(m_oldestUnsentCreate, changedAt);
        }
        if (!m_reported.contains(id)) {
            m_reported.insert(id);
            qDebug().noquote() << QString(QStringLiteral("PullGuard: keeping local ") + where
                + QStringLiteral(" — unsent write in the queue"));
        }
        return true;
    }
    if (m_promotedAway.contains(id)) {
        noteOldest(m_oldestPromotedAway, changedAt);
        if (!m_reported.contains(id)) {
            m_reported.insert(id);
            qDebug().noquote() << QString(QStringLiteral("PullGuard: holding ") + where
                + QStringLiteral(" — this id was just promoted away"));
        }
        return true;
    }
    return false;
}

QDateTime PullGuard::watermark(const QDateTime &next, const std::optional<QDateTime> &previous) const
{
    QDateTime result = next;
    // Older unsent creates are left to the next full pull rather than pinning the watermark.
    if (m_oldestUnsentCreate && *m_oldestUnsentCreate < result && *m_oldestUnsentCreate >= next.addDays(-7)) {
        result = *m_oldestUnsentCreate;
    }
    if (m_oldestPromotedAway && *m_oldestPromotedAway < result) {
        result = *m_oldestPromotedAway;
    }
    if (previous && previous->isValid() && result < *previous) {
        result = *previous;
    }
    return result;
}

} // namespace korvo::sync
