#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"
#include "database/daos/sync/sync_dao_support.h"

#include <QDebug>
#include <QMutexLocker>

namespace korvo::db {

namespace sync_dao_promotion_cpp {

const QString kUnsent = QStringLiteral("status IN ('pending', 'pushing', 'failed')");

// A record whose create the server accepted under another id, but whose own promotion has
// not run yet: it still lives under its local id and must keep its data too.
bool awaitsOwnPromotion(Connection &c, const QString &entityType, const QString &id)
{
    return !isNull(
        c.scalar(QStringLiteral("SELECT 1 FROM pending_syncs WHERE entity_type = ? AND local_id = ? "
                                "AND operation = 'create' AND ")
                + kUnsent + QStringLiteral(" AND server_id IS NOT NULL AND server_id <> ? LIMIT 1"),
            { entityType, id, id }));
}

} // namespace sync_dao_promotion_cpp

QList<SyncDao::MovedAside> SyncDao::replaceLocalId(const QString &entityType, const QString &localId,
    const QString &serverId, std::optional<qint64> finishing)
{
    Connection &c = connection();
    // The record's queued rows name the server id at once; the finishing create row too, so
    // an interrupted completion is recognised later and never sent twice.
    c.execute(QStringLiteral("UPDATE pending_syncs SET server_id = ? WHERE (entity_type = ? AND local_id = ? "
                             "AND operation <> 'create') OR id = ?"),
        { serverId, entityType, localId, finishing.value_or(-1) });
    if (localId == serverId) {
        return {};
    }
    const std::optional<QString> table = sync_support::entityTableName(entityType);
    if (!table) {
        return {};
    }

    QList<MovedAside> moved;
    c.transaction([&] {
        if (!rowExists(*table, localId) && rowExists(*table, serverId)) {
            // Already renamed (or the server copy is all there is): redirect old ids, but do
            // not list the id as just promoted away.
            SyncMemory &m = memory();
            QMutexLocker lock(&m.mutex);
            m.promotions.insert(SyncMemory::key(entityType, localId), serverId);
            return;
        }
        if (isUnsentCreate(entityType, serverId)
            || sync_dao_promotion_cpp::awaitsOwnPromotion(c, entityType, serverId)) {
            moved.append(moveAside(entityType, *table, serverId));
        }
        renameRow(entityType, *table, localId, serverId);
        notePromotion(entityType, localId, serverId);
    });

    if (const std::shared_ptr<PromotionSink> sink = hooks()->promotions) {
        sink->promoted(db(), entityType, localId, serverId, moved);
    }
    rewritePendingRefs(entityType, localId, serverId);
    qDebug().noquote() << QStringLiteral("SyncDao: renamed ") + entityType + QStringLiteral(" id ") + localId
            + QStringLiteral(" → ") + serverId;
    return moved;
}

int SyncDao::noteMovedAside()
{
    return m_movedAsideCount++;
}

std::optional<qint64> SyncDao::currentIdOf(const QString &entityType, qint64 id)
{
    const QString text = QString::number(id);
    if (!localRowGone(entityType, text)) {
        return id;
    }
    if (const std::optional<QString> promoted = promotedId(entityType, text)) {
        bool isInteger = false;
        const qint64 now = promoted->toLongLong(&isInteger);
        if (isInteger && !localRowGone(entityType, *promoted)) {
            return now;
        }
    }
    return std::nullopt;
}

bool SyncDao::rowExists(const QString &table, const QString &id)
{
    return !isNull(connection().scalar(
        QStringLiteral("SELECT 1 FROM \"") + table + QStringLiteral("\" WHERE id = ? LIMIT 1"), { id }));
}

bool SyncDao::isUnsentCreate(const QString &entityType, const QString &id)
{
    return !isNull(connection().scalar(
        QStringLiteral(
            "SELECT 1 FROM pending_syncs WHERE entity_type = ? AND local_id = ? AND operation = 'create' "
            "AND ")
            + sync_dao_promotion_cpp::kUnsent + QStringLiteral(" AND server_id IS NULL LIMIT 1"),
        { entityType, id }));
}

SyncDao::MovedAside SyncDao::moveAside(const QString &entityType, const QString &table, const QString &id)
{
    Connection &c = connection();
    noteMovedAside();
    const QString quoted = QLatin1Char('"') + table + QLatin1Char('"');
    const QString to
        = c.select(QStringLiteral(
                       "SELECT CAST(MAX(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = ?), 0), "
                       "COALESCE((SELECT MAX(id) FROM ")
                   + quoted + QStringLiteral("), 0)) + 1 AS INTEGER) AS free"),
               { table })
              .front()
              .textValue(QStringLiteral("free"));
    c.execute(
        QStringLiteral("UPDATE pending_syncs SET local_id = ?, server_id = CASE WHEN server_id = ? THEN ? "
                       "ELSE server_id END WHERE entity_type = ? AND local_id = ?"),
        { to, id, to, entityType, id });
    renameRow(entityType, table, id, to);
    rewritePendingRefs(entityType, id, to);
    qDebug().noquote() << QStringLiteral("SyncDao: moved unsent ") + entityType + QLatin1Char(' ') + id
            + QStringLiteral(" aside to ") + to
            + QStringLiteral(" — the server gave its id to another record");
    return { id, to };
}

} // namespace korvo::db
