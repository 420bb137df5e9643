#pragma once

#include "database/daos/sync/sync_dao.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
} // namespace korvo::db

namespace korvo::sync {

// One pull of one entity type: the ids with unsent local work, which the pull must neither
// overwrite nor delete, and how far back the stored watermark must go so that the rows kept
// now are pulled again later.
class PullGuard {
public:
    // `queued`: the type's outbox rows still to be sent ("pending", "pushing", "failed");
    // `promotedAway`: its old ids promoted within the hold; `pushedDuringPull`: its ids sent
    // since this pull of its list began.
    PullGuard(QString entityType, const std::vector<db::QueuedRef> &queued, QSet<QString> promotedAway,
        const QSet<QString> &pushedDuringPull);

    // From the outbox and the memory of `database`.
    static QCoro::Task<PullGuard> load(db::AppDatabase &database, QString entityType);

    // Whether the pulled (or remotely deleted) row with this id keeps its local form; the
    // first answer for an id says why in the log. `changedAt`: the pulled row's change time.
    bool keepsLocal(const QString &id, const std::optional<QDateTime> &changedAt = std::nullopt);

    // How far back an unsent create may hold a watermark.
    static constexpr qint64 kMaxHoldSeconds = 604800;

    // The watermark to store after the pull: `next`, moved back to the oldest kept unsent
    // create (when the list was pulled before and that row is at most 7 days older) and to the
    // oldest held promoted-away row, but never before `previous`.
    QDateTime watermark(const QDateTime &next, const std::optional<QDateTime> &previous) const;

    const QString &entityType() const { return m_entityType; }
    const QSet<QString> &heldIds() const { return m_held; }
    const QSet<QString> &unsentCreateIds() const { return m_unsentCreates; }
    const QSet<QString> &promotedAwayIds() const { return m_promotedAway; }

private:
    static void noteOldest(std::optional<QDateTime> &oldest, const std::optional<QDateTime> &at);

    QString m_entityType;
    QSet<QString> m_held;
    QSet<QString> m_unsentCreates;
    QSet<QString> m_promotedAway;
    QSet<QString> m_reported;
    std::optional<QDateTime> m_oldestUnsentCreate;
    std::optional<QDateTime> m_oldestPromotedAway;
};

} // namespace korvo::sync
