#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"

#include <QMutexLocker>

namespace korvo::db {

QSet<QString> SyncDao::recentlyPromotedAway(const QString &entityType) const
{
    SyncMemory &m = memory();
    const QDateTime cutOff = m.now().addSecs(-promotedAwayHold);
    const QString prefix = entityType + QLatin1Char(':');
    QSet<QString> ids;
    QMutexLocker lock(&m.mutex);
    for (auto it = m.promotedAt.cbegin(); it != m.promotedAt.cend(); ++it) {
        if (it.key().startsWith(prefix) && it.value() > cutOff) {
            ids.insert(it.key().mid(prefix.size()));
        }
    }
    return ids;
}

std::optional<QString> SyncDao::promotedId(const QString &entityType, const QString &id) const
{
    SyncMemory &m = memory();
    QMutexLocker lock(&m.mutex);
    std::optional<QString> found;
    QString current = id;
    // At most one step per entry, so a cycle cannot hold us here.
    for (qsizetype step = 0; step < m.promotions.size(); ++step) {
        const auto it = m.promotions.constFind(SyncMemory::key(entityType, current));
        if (it == m.promotions.cend()) {
            break;
        }
        current = it.value();
        found = current;
    }
    return found;
}

void SyncDao::notePromotion(const QString &entityType, const QString &oldId, const QString &newId)
{
    SyncMemory &m = memory();
    const QDateTime at = m.now();
    const QString key = SyncMemory::key(entityType, oldId);
    QMutexLocker lock(&m.mutex);
    m.promotions.insert(key, newId);
    m.promotedAt.insert(key, at);
}

void SyncDao::forgetPromotions()
{
    SyncMemory &m = memory();
    QMutexLocker lock(&m.mutex);
    m.promotions.clear();
    m.promotedAt.clear();
}

} // namespace korvo::db
