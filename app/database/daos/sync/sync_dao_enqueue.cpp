#include "core/utils/uuid_generator.h"
#include "database/app_database.h"
#include "database/codecs/json_value_text.h"
#include "database/connection/connection.h"
#include "database/daos/in_list.h"
#include "database/daos/sync/sync_dao.h"
#include "database/daos/sync/sync_dao_support.h"

#include <QMutexLocker>
#include <nlohmann/json.hpp>

namespace korvo::db {

namespace {
namespace sync_dao_enqueue {

// Requests the server must recognise when they come again (a retry after a lost answer), so the
// device names them once, at enqueue time.
bool namedByDevice(const QString &entityType, const QString &operation, const QString &endpoint)
{
    if (operation == QLatin1String("create")
        && (entityType == QLatin1String("receipt") || entityType == QLatin1String("expense")
            || entityType == QLatin1String("cash_vault_transfer")
            || entityType == QLatin1String("employee_advance")
            || entityType == QLatin1String("employee_salary_payment"))) {
        return true;
    }
    if (entityType == QLatin1String("invoice") && operation == QLatin1String("pay")) {
        return true;
    }
    return entityType == QLatin1String("cash_vault")
        && (endpoint.endsWith(QLatin1String("/add-balance"))
            || endpoint.endsWith(QLatin1String("/subtract-balance"))
            || endpoint.endsWith(QLatin1String("/update-balance")));
}

bool isWholeNumber(const QString &id)
{
    bool ok = false;
    id.toLongLong(&ok);
    return ok;
}

// The payload with the device's name for the request when the server must recognise it.
QString withClientUuid(
    const QString &entityType, const QString &operation, const QString &endpoint, const QString &payload)
{
    if (!namedByDevice(entityType, operation, endpoint)) {
        return payload;
    }
    auto body = sync_support::decodeObject(payload);
    if (!body || body->contains("client_uuid")) {
        return payload;
    }
    (*body)["client_uuid"] = uuid_generator::generateUuidV4().toStdString();
    return QString::fromStdString(body->dump());
}

QString markServerFirst(const QString &payload)
{
    auto body = sync_support::decodeObject(payload);
    if (!body) {
        return payload;
    }
    (*body)["_q_server_first"] = true;
    return QString::fromStdString(body->dump());
}

} // namespace sync_dao_enqueue
} // namespace

void SyncDao::setHooks(SyncHooks hooks)
{
    auto shared = std::make_shared<const SyncHooks>(std::move(hooks));
    SyncMemory &m = memory();
    QMutexLocker lock(&m.mutex);
    m.hooks = std::move(shared);
}

std::shared_ptr<const SyncHooks> SyncDao::hooks() const
{
    SyncMemory &m = memory();
    QMutexLocker lock(&m.mutex);
    return m.hooks;
}

qint64 SyncDao::enqueue(const QString &endpoint, const QString &entityType, const QString &httpMethod,
    const QueuedId &localId, const QString &operation, const QString &payload)
{
    return enqueueRow(
        endpoint, entityType, httpMethod, localId, operation, payload, EnqueueOptions {}, false);
}

qint64 SyncDao::enqueue(const QString &endpoint, const QString &entityType, const QString &httpMethod,
    const QueuedId &localId, const QString &operation, const QString &payload, const EnqueueOptions &options)
{
    return enqueueRow(endpoint, entityType, httpMethod, localId, operation, payload, options, false);
}

qint64 SyncDao::enqueueCreate(
    const QString &endpoint, const QString &entityType, qint64 localId, const QString &payload)
{
    try {
        return enqueueRow(endpoint, entityType, QStringLiteral("POST"), localId, QStringLiteral("create"),
            payload, EnqueueOptions {}, true);
    } catch (...) {
        dropLocalCreate(entityType, QString::number(localId));
        throw;
    }
}

qint64 SyncDao::enqueueRow(const QString &endpoint, const QString &entityType, const QString &httpMethod,
    const QueuedId &localId, const QString &operation, const QString &payloadIn,
    const EnqueueOptions &options, bool dropOnRefusal)
{
    const std::shared_ptr<const SyncHooks> services = hooks();
    if (services->writeGuard) {
        services->writeGuard->check();
    }
    QString payload = sync_dao_enqueue::withClientUuid(entityType, operation, endpoint, payloadIn);
    if (services->payloadRefCheck) {
        services->payloadRefCheck->assertLocal(connection(), entityType, operation, payload);
    }
    if (options.logActivity && entityType != QLatin1String("user_activity") && services->activityLogger) {
        services->activityLogger->logWrite(entityType, localId.text, operation, payload);
    }

    const bool immediate = options.pushImmediately || options.serverFirst;
    const auto strategy = services->strategy ? services->strategy() : nullptr;
    if (!immediate && strategy && strategy->isOfflineOnly()) {
        return 0;
    }

    // A write that still names an id the server has just replaced goes to the new id, unless
    // a local row under the old id still stands.
    QString queuedLocalId = localId.text;
    std::optional<QString> serverId;
    if (options.serverId) {
        serverId = options.serverId->text;
    }
    if (operation != QLatin1String("create") && recentlyPromotedAway(entityType).contains(localId.text)) {
        const auto promoted = promotedId(entityType, localId.text);
        if (promoted && localRowGone(entityType, localId.text)) {
            queuedLocalId = *promoted;
            serverId = *promoted;
        }
    }

    if (operation == QLatin1String("delete") && dropNeverCreated(entityType, localId.text)) {
        return 0;
    }
    if (operation == QLatin1String("update") && !immediate && (!strategy || strategy->isHybrid())) {
        if (const auto folded
            = foldIntoUnsyncedCreate(entityType, localId.text, payload, endpoint, httpMethod)) {
            return *folded;
        }
    }

    const bool sendNow = immediate || (strategy && strategy->isOnlineOnly());
    const QDateTime at = now();
    if (options.serverFirst) {
        payload = sync_dao_enqueue::markServerFirst(payload);
    }
    PendingSyncsCompanion row = PendingSyncsCompanion::insert(
        entityType, queuedLocalId, operation, payload, endpoint, httpMethod, at, at);
    row.serverId = serverId;
    // Born claimed: no drain takes a row that is about to be sent at once.
    row.status = sendNow ? QStringLiteral("pushing") : QStringLiteral("pending");
    const qint64 id = db().pendingSyncs().insert(connection(), row);

    SyncMemory &m = memory();
    QMutexLocker lock(&m.mutex);
    if (sendNow) {
        m.sendsAfterCommit.insert(
            id, SyncMemory::SendAfterCommit { entityType, queuedLocalId, immediate, dropOnRefusal });
    } else {
        // An id of a rolled-back row may come again; its old note must not send this one.
        m.sendsAfterCommit.remove(id);
    }
    return id;
}

std::optional<SyncMemory::SendAfterCommit> SyncDao::takeSendAfterCommit(qint64 outboxId)
{
    SyncMemory &m = memory();
    QMutexLocker lock(&m.mutex);
    const auto it = m.sendsAfterCommit.constFind(outboxId);
    if (it == m.sendsAfterCommit.cend()) {
        return std::nullopt;
    }
    SyncMemory::SendAfterCommit note = it.value();
    m.sendsAfterCommit.erase(it);
    return note;
}

void SyncDao::patchUnsentCreate(const QString &localId, const nlohmann::ordered_json &patch)
{
    const auto creates = db().pendingSyncs().select(connection(),
        QStringLiteral("WHERE entity_type = 'invoice' AND local_id = ? AND operation = 'create' "
                       "AND status IN ('pending', 'failed')"),
        { localId });
    for (const PendingSync &create : creates) {
        auto body = sync_support::decodeObject(create.payload);
        if (!body || !patch.is_object()) {
            continue;
        }
        bool differs = false;
        for (auto it = patch.begin(); it != patch.end(); ++it) {
            const auto current = body->find(it.key());
            const nlohmann::ordered_json before
                = current == body->end() ? nlohmann::ordered_json() : *current;
            if (before != it.value()) {
                differs = true;
                break;
            }
        }
        if (!differs) {
            continue;
        }
        for (auto it = patch.begin(); it != patch.end(); ++it) {
            (*body)[it.key()] = it.value();
        }
        restartUnsentCreate(create.id, QString::fromStdString(body->dump()));
    }
}

int SyncDao::deletePendingFor(const QString &entityType, const QueuedId &id)
{
    return db().pendingSyncs().deleteWhere(
        connection(), QStringLiteral("entity_type = ? AND local_id = ?"), { entityType, id.text });
}

int SyncDao::dropQueuedVariationsOf(qint64 productId)
{
    const QString product = QString::number(productId);
    const auto rows = db().pendingSyncs().select(connection(),
        QStringLiteral("WHERE entity_type = 'product_variation' AND status IN ('pending', 'failed')"));
    QList<qint64> ids;
    for (const PendingSync &row : rows) {
        const auto body = sync_support::decodeMap(row.payload);
        const auto it = body.find("product_id");
        if (it != body.end() && !it->is_null() && jsonValueText(*it) == product) {
            ids.append(row.id);
        }
    }
    int deleted = 0;
    in_list::forEachChunk(ids, [&](const QString &marks, const std::vector<SqlValue> &args) {
        deleted += db().pendingSyncs().deleteWhere(
            connection(), QStringLiteral("id IN (") + marks + QLatin1Char(')'), args);
    });
    return deleted;
}

bool SyncDao::isUnconfirmed(const PendingSync &row)
{
    return row.lastError && row.lastError->startsWith(QLatin1String("Not confirmed"));
}

bool SyncDao::sendsWritesNow() const
{
    const std::shared_ptr<const SyncHooks> services = hooks();
    const auto strategy = services->strategy ? services->strategy() : nullptr;
    return strategy && strategy->isOnlineOnly();
}

bool SyncDao::dropNeverCreated(const QString &entityType, const QString &localId)
{
    const auto creates = db().pendingSyncs().select(connection(),
        QStringLiteral(
            "WHERE entity_type = ? AND local_id = ? AND operation = 'create' AND status = 'failed' LIMIT 1"),
        { entityType, localId });
    if (creates.empty()) {
        return false;
    }
    const PendingSync &create = creates.front();
    // The server may hold the record: its delete must still be sent.
    if (isUnconfirmed(create)) {
        return false;
    }
    if (const auto body = sync_support::decodeObject(create.payload); body && body->contains("_q_sent")) {
        return false;
    }
    db().pendingSyncs().deleteWhere(connection(),
        QStringLiteral("entity_type = ? AND local_id = ? AND status IN ('pending', 'failed')"),
        { entityType, localId });
    // For a text key the delete request is still queued.
    return sync_dao_enqueue::isWholeNumber(localId);
}

bool SyncDao::behindUnconfirmed(const PendingSync &row)
{
    if (row.operation != QLatin1String("create") && unsentCreateStatusOf(row.entityType, row.localId)) {
        return true;
    }
    const auto hold = hooks()->parentCreateHold;
    return hold && hold->of(connection(), row).has_value();
}

} // namespace korvo::db
