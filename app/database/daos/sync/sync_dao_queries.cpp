#include "database/app_database.h"
#include "database/codecs/json_value_text.h"
#include "database/daos/in_list.h"
#include "database/daos/sync/sync_dao.h"
#include "database/daos/sync/sync_dao_support.h"
#include "database/tables/logistics_vans.h"
#include "database/tables/sync_tables.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace korvo::db {

namespace sync_dao_queries {

using Json = nlohmann::ordered_json;

const QString &unsent()
{
    static const QString text = QStringLiteral("status IN ('pending', 'pushing', 'failed')");
    return text;
}

int count(Connection &c, const QString &where)
{
    const SqlValue v = c.scalar(QStringLiteral("SELECT COUNT(id) FROM pending_syncs WHERE ") + where);
    const auto *n = std::get_if<qint64>(&v);
    return n ? static_cast<int>(*n) : 0;
}

int countQueued(Connection &c)
{
    return count(c, QStringLiteral("status IN ('pending', 'pushing')"));
}

int countUnsent(Connection &c)
{
    return count(c, QStringLiteral("entity_type <> 'user_activity'"));
}

QueueCounts queueCounts(Connection &c)
{
    const std::vector<ResultRow> rows
        = c.select(QStringLiteral("SELECT COALESCE(SUM(status IN ('pending', 'pushing')), 0) AS pending, "
                                  "COALESCE(SUM(status = 'failed'), 0) AS failed FROM pending_syncs "
                                  "WHERE entity_type <> 'user_activity'"));
    QueueCounts counts;
    if (!rows.empty()) {
        counts.failed = static_cast<int>(rows.front().intValue(QStringLiteral("failed")));
        counts.pending = static_cast<int>(rows.front().intValue(QStringLiteral("pending")));
    }
    return counts;
}

QHash<QString, QSet<QString>> unsyncedIds(Connection &c)
{
    QHash<QString, QSet<QString>> ids;
    for (const ResultRow &row : c.select(
             QStringLiteral("SELECT DISTINCT entity_type, local_id FROM pending_syncs WHERE ") + unsent())) {
        ids[row.textValue(QStringLiteral("entity_type"))].insert(row.textValue(QStringLiteral("local_id")));
    }
    return ids;
}

// A member as text, or none when it is missing or null.
std::optional<QString> memberText(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    return jsonValueText(*it);
}

bool memberIn(const Json &object, const char *key, const QStringList &values)
{
    const std::optional<QString> text = memberText(object, key);
    return text && values.contains(*text);
}

// What of a van a queued document can touch: its shelves, its vault and the van itself.
struct VanReach {
    QString vanId;
    QStringList shelves;
    QStringList vault;

    bool touches(const QString &entityType, const Json &body) const
    {
        if (entityType == QLatin1String("invoice")) {
            if (memberIn(body, "vault_id", vault)) {
                return true;
            }
            const auto items = body.find("items");
            if (items == body.end() || !items->is_array()) {
                return false;
            }
            return std::any_of(items->begin(), items->end(), [&](const Json &item) {
                return item.is_object() && memberIn(item, "warehouse_id", shelves);
            });
        }
        if (entityType == QLatin1String("receipt") || entityType == QLatin1String("expense")) {
            return memberIn(body, "vault_id", vault);
        }
        if (entityType == QLatin1String("cash_vault_transfer")) {
            return memberIn(body, "from_vault_id", vault) || memberIn(body, "to_vault_id", vault);
        }
        if (entityType == QLatin1String("stock_transfer")) {
            return memberIn(body, "from_warehouse_id", shelves) || memberIn(body, "to_warehouse_id", shelves);
        }
        if (entityType == QLatin1String("stocktake")) {
            return memberIn(body, "warehouse_id", shelves);
        }
        if (entityType == QLatin1String("van_load")) {
            return memberIn(body, "van_id", { vanId });
        }
        return false;
    }
};

} // namespace sync_dao_queries

int SyncDao::countPending()
{
    return sync_dao_queries::countQueued(connection());
}

std::shared_ptr<QObject> SyncDao::watchPendingCount(QObject *context, std::function<void(int)> onCount)
{
    return db().watch<int>(
        { QStringLiteral("pending_syncs") }, &sync_dao_queries::countQueued, context, std::move(onCount));
}

std::shared_ptr<QObject> SyncDao::watchQueueCounts(
    QObject *context, std::function<void(QueueCounts)> onCounts)
{
    return db().watch<QueueCounts>(
        { QStringLiteral("pending_syncs") }, &sync_dao_queries::queueCounts, context, std::move(onCounts));
}

int SyncDao::countUnsentWork()
{
    return sync_dao_queries::countUnsent(connection());
}

std::vector<PendingSync> SyncDao::pendingHeads()
{
    // No payloads: the push queue scans this often, and bodies can be large.
    Statement st = connection().prepare(QStringLiteral(
        "SELECT id, entity_type, local_id, server_id, operation, '' AS payload, endpoint, http_method, "
        "status, retry_count, last_error, created_at, updated_at FROM pending_syncs "
        "WHERE status = 'pending' ORDER BY id"));
    return db().pendingSyncs().readAll(st);
}

std::vector<PendingSync> SyncDao::pendingOfType(const QString &entityType)
{
    return db().pendingSyncs().select(connection(),
        QStringLiteral("WHERE entity_type = ? AND status = 'pending' ORDER BY id LIMIT 100"), { entityType });
}

std::vector<PendingSync> SyncDao::queuedRowsFor(const QString &entityType, const QString &localId)
{
    return db().pendingSyncs().select(
        connection(), QStringLiteral("WHERE entity_type = ? AND local_id = ?"), { entityType, localId });
}

QSet<QString> SyncDao::unsyncedLocalIds(const QString &entityType)
{
    QSet<QString> ids;
    for (const ResultRow &row :
        connection().select(QStringLiteral("SELECT local_id FROM pending_syncs WHERE entity_type = ? AND ")
                + sync_dao_queries::unsent(),
            { entityType })) {
        ids.insert(row.textValue(QStringLiteral("local_id")));
    }
    return ids;
}

std::shared_ptr<QObject> SyncDao::watchUnsyncedIds(
    QObject *context, std::function<void(QHash<QString, QSet<QString>>)> onIds)
{
    return db().watch<QHash<QString, QSet<QString>>>(
        { QStringLiteral("pending_syncs") }, &sync_dao_queries::unsyncedIds, context, std::move(onIds));
}

QSet<qint64> SyncDao::unsentCreateIds(const QString &entityType)
{
    QSet<qint64> ids;
    for (const ResultRow &row : connection().select(
             QStringLiteral(
                 "SELECT local_id FROM pending_syncs WHERE entity_type = ? AND operation = 'create' AND ")
                 + sync_dao_queries::unsent(),
             { entityType })) {
        bool ok = false;
        const qint64 id = row.textValue(QStringLiteral("local_id")).toLongLong(&ok);
        if (ok) {
            ids.insert(id);
        }
    }
    return ids;
}

QHash<QString, QString> SyncDao::unsentCreateIndex(const QSet<QString> &entityTypes)
{
    QHash<QString, QString> index;
    if (entityTypes.isEmpty()) {
        return index;
    }
    // In queue order, so that the newest create of a record decides; a record's creates share
    // its entity type, so they fall in one chunk.
    in_list::forEachChunk(entityTypes, [&](const QString &marks, const std::vector<SqlValue> &args) {
        for (const ResultRow &row :
            connection().select(
                QStringLiteral(
                    "SELECT entity_type, local_id, status FROM pending_syncs WHERE operation = 'create' AND ")
                    + sync_dao_queries::unsent() + QStringLiteral(" AND entity_type IN (") + marks
                    + QStringLiteral(") ORDER BY id"),
                args)) {
            index.insert(row.textValue(QStringLiteral("entity_type")) + QLatin1Char(':')
                    + row.textValue(QStringLiteral("local_id")),
                row.textValue(QStringLiteral("status")));
        }
    });
    return index;
}

std::vector<QueuedRef> SyncDao::queuedRefsOf(const QString &entityType)
{
    std::vector<QueuedRef> refs;
    for (const ResultRow &row : connection().select(
             QStringLiteral(
                 "SELECT local_id, operation, server_id FROM pending_syncs WHERE entity_type = ? AND ")
                 + sync_dao_queries::unsent(),
             { entityType })) {
        const SqlValue serverId = row.value(QStringLiteral("server_id"));
        refs.push_back(
            { row.textValue(QStringLiteral("local_id")), row.textValue(QStringLiteral("operation")),
                isNull(serverId) ? std::nullopt
                                 : std::optional<QString>(row.textValue(QStringLiteral("server_id"))) });
    }
    return refs;
}

std::vector<PendingSync> SyncDao::heldSince(const QDateTime &time)
{
    return db().pendingSyncs().select(connection(),
        QStringLiteral(
            "WHERE status = 'pending' AND last_error LIKE 'Waiting: %' AND updated_at < ? ORDER BY id"),
        { time.toSecsSinceEpoch() });
}

int SyncDao::unsentDayDocumentsBefore(const PendingSync &closeRow)
{
    using namespace sync_dao_queries;
    Connection &c = connection();
    const std::vector<VanDay> days
        = db().vanDays().select(c, QStringLiteral("WHERE id = ?"), { closeRow.localId });
    if (days.empty()) {
        return 0;
    }
    const std::vector<Van> vans
        = db().vans().select(c, QStringLiteral("WHERE id = ?"), { days.front().vanId });
    if (vans.empty()) {
        return 0;
    }
    const Van &van = vans.front();
    VanReach reach;
    reach.vanId = van.id;
    for (const std::optional<qint64> &shelf : { van.warehouseId, van.damagedWarehouseId }) {
        if (shelf) {
            reach.shelves.append(QString::number(*shelf));
        }
    }
    if (van.cashVaultId) {
        reach.vault.append(QString::number(*van.cashVaultId));
    }
    int held = 0;
    for (const ResultRow &row :
        c.select(QStringLiteral(
                     "SELECT entity_type, payload FROM pending_syncs WHERE id < ? AND created_at >= ? AND "
                     "entity_type IN ('invoice', 'receipt', 'expense', 'cash_vault_transfer', "
                     "'stock_transfer', 'stocktake', 'van_load') AND ")
                + unsent(),
            { closeRow.id, days.front().openedAt.toSecsSinceEpoch() })) {
        if (reach.touches(row.textValue(QStringLiteral("entity_type")),
                sync_support::decodeMap(row.textValue(QStringLiteral("payload"))))) {
            ++held;
        }
    }
    return held;
}

int SyncDao::notePending(qint64 rowId, const QString &text)
{
    PendingSyncsCompanion cs;
    cs.lastError = text;
    cs.updatedAt = QDateTime::currentDateTime();
    return db().pendingSyncs().update(
        connection(), cs, QStringLiteral("id = ? AND status = 'pending'"), { rowId });
}

void SyncDao::nudgeQueueWatchers()
{
    // Watches re-run on the worker that emits; connection() asserts we are on it.
    connection();
    Q_EMIT db().tablesChanged({ QStringLiteral("pending_syncs") });
}

void SyncDao::nudgeEntityWatchers(const QString &entityType)
{
    const std::optional<QString> table = sync_support::entityTableName(entityType);
    if (!table) {
        return;
    }
    connection();
    Q_EMIT db().tablesChanged({ *table });
}

bool SyncDao::hasUnsentVaultAdjustment(qint64 vaultId)
{
    const std::vector<PendingSync> rows
        = queuedRowsFor(QStringLiteral("cash_vault"), QString::number(vaultId));
    return std::any_of(
        rows.cbegin(), rows.cend(), [](const PendingSync &row) { return isVaultAdjustmentRow(row); });
}

} // namespace korvo::db
