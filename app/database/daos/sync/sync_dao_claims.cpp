#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"
#include "database/daos/sync/sync_dao_support.h"

#include <nlohmann/json.hpp>

namespace korvo::db {

SyncMemory &SyncDao::memory() const
{
    return db().memory<SyncMemory>();
}

QDateTime SyncDao::now() const
{
    return memory().now();
}

std::vector<PendingSync> SyncDao::getPending()
{
    return db().pendingSyncs().select(
        connection(), QStringLiteral("WHERE status = 'pending' ORDER BY id ASC"));
}

std::vector<PendingSync> SyncDao::getQueued()
{
    return db().pendingSyncs().select(
        connection(), QStringLiteral("WHERE status IN ('pending', 'pushing') ORDER BY id ASC"));
}

std::vector<PendingSync> SyncDao::getFailed()
{
    return db().pendingSyncs().select(connection(), QStringLiteral("WHERE status = 'failed'"));
}

std::optional<PendingSync> SyncDao::getPendingById(qint64 id)
{
    auto rows = db().pendingSyncs().select(connection(), QStringLiteral("WHERE id = ?"), { id });
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

bool SyncDao::claimForPush(qint64 id)
{
    // One conditional UPDATE: of two senders racing for the row only one sees it "pending".
    PendingSyncsCompanion cs;
    cs.status = QStringLiteral("pushing");
    cs.lastError = std::nullopt;
    cs.updatedAt = now();
    return db().pendingSyncs().update(
               connection(), cs, QStringLiteral("id = ? AND status = 'pending'"), { id })
        == 1;
}

int SyncDao::touchClaim(qint64 id)
{
    // A late heartbeat must not revive a row that was settled meanwhile.
    PendingSyncsCompanion cs;
    cs.updatedAt = now();
    return db().pendingSyncs().update(
        connection(), cs, QStringLiteral("id = ? AND status = 'pushing'"), { id });
}

int SyncDao::updateStatus(qint64 id, const QString &status, const std::optional<QString> &error)
{
    PendingSyncsCompanion cs;
    cs.status = status;
    cs.lastError = error;
    cs.updatedAt = now();
    return db().pendingSyncs().update(connection(), cs, QStringLiteral("id = ?"), { id });
}

int SyncDao::incrementRetry(qint64 id, int retryCount, const QString &error)
{
    PendingSyncsCompanion cs;
    cs.status = QStringLiteral("pending");
    cs.retryCount = retryCount;
    cs.lastError = error;
    cs.updatedAt = now();
    return db().pendingSyncs().update(connection(), cs, QStringLiteral("id = ?"), { id });
}

int SyncDao::deletePendingSync(qint64 id)
{
    return db().pendingSyncs().deleteWhere(connection(), QStringLiteral("id = ?"), { id });
}

void SyncDao::removePayloadKeys(qint64 id)
{
    const auto row = getPendingById(id);
    if (!row) {
        return;
    }
    auto body = sync_support::decodeObject(row->payload);
    if (!body || (!body->contains("_q_bulk_key") && !body->contains("_q_bulk_index"))) {
        return;
    }
    body->erase("_q_bulk_key");
    body->erase("_q_bulk_index");
    PendingSyncsCompanion cs;
    cs.payload = QString::fromStdString(body->dump());
    db().pendingSyncs().update(connection(), cs, QStringLiteral("id = ?"), { id });
}

bool SyncDao::isQueueMarker(QStringView key)
{
    return key.startsWith(QLatin1String("_q_"));
}

} // namespace korvo::db
