#include "core/sync/sync_services.h"
#include "core/utils/uuid_generator.h"
#include "database/app_database.h"
#include "database/codecs/json_value_text.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"

#include <QMutexLocker>
#include <nlohmann/json.hpp>

namespace korvo::db {

namespace {

// Requests the server must recognise when they come again (a retry after a lost answer), so the
// device names them once, at enqueue time.
bool syncEnqueueNamedByDevice(const QString &entityType, const QString &operation, const QString &endpoint)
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

bool syncEnqueueIsWholeNumber(const QString &id)
{
    bool ok = false;
    id.toLongLong(&ok);
    return ok;
}

} // namespace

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
    if (const auto guard = sync::SyncServices::writeGuard()) {
        guard->check();
    }
    QString payload = namedByDevice(entityType, operation, endpoint, payloadIn);
    if (const auto refCheck = sync::SyncServices::payloadRefCheck()) {
        refCheck->assertLocal(connection(), entityType, operation, payload);
    }
    if (options.logActivity && entityType != QLatin1String("user_activity")) {
        if (const auto logger = sync::SyncServices::activityLogger()) {
            logger->logWrite(entityType, localId.text, operation, payload);
        }
    }

    const bool immediate = options.pushImmediately || options.serverFirst;
    const auto strategy = sync::SyncServices::strategy();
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
        payload = markServerFirst(payload);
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

QCoro::Task<void> SyncDao::finishEnqueue(qint64 outboxId)
{
    std::optional<SyncMemory::SendAfterCommit> note;
    {
        SyncMemory &m = memory();
        QMutexLocker lock(&m.mutex);
        const auto it = m.sendsAfterCommit.constFind(outboxId);
        if (it == m.sendsAfterCommit.cend()) {
            co_return;
        }
        note = it.value();
        m.sendsAfterCommit.erase(it);
    }
    auto readTask = db().run([this, outboxId](Connection &) { return getPendingById(outboxId); });
    const std::optional<PendingSync> row = co_await std::move(readTask);
    // The enqueueing transaction was rolled back, or the row is no longer ours to send.
    if (!row || row->status != QLatin1String("pushing") || row->entityType != note->entityType
        || row->localId != note->localId) {
        co_return;
    }
    // Immediate writes hand every failure to their caller, so they keep no snapshot.
    const std::optional<PendingSync> snapshot = note->immediate ? std::nullopt : row;

    if (snapshot) {
        bool hold = sync::SyncDaoImmediatePush::answersUncertain();
        if (!hold) {
            auto behindTask = db().run([this, r = *snapshot](Connection &) { return behindUnconfirmed(r); });
            hold = co_await std::move(behindTask);
        }
        if (hold) {
            auto holdTask = db().run(
                [this, outboxId](Connection &) { return updateStatus(outboxId, QStringLiteral("pending")); });
            co_await std::move(holdTask);
            sync::SyncDaoImmediatePush::held(note->entityType);
            co_return;
        }
    }

    std::exception_ptr failure;
    try {
        auto pushTask = sync::SyncDaoImmediatePush::push(outboxId);
        co_await std::move(pushTask);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return;
    }
    if (!snapshot) {
        std::rethrow_exception(failure);
    }
    if (sync::SyncDaoImmediatePush::answerMayBeLost(failure)) {
        // The server may have applied it: the local write stands, the row waits "failed".
        sync::SyncDaoImmediatePush::lost(note->entityType);
        co_return;
    }
    auto undoTask = sync::SyncDaoImmediatePush::undoRejected(*snapshot);
    co_await std::move(undoTask);
    if (note->dropOnRefusal) {
        auto dropTask = db().run([this, entityType = note->entityType, localId = note->localId](
                                     Connection &) { dropLocalCreate(entityType, localId); });
        co_await std::move(dropTask);
    }
    std::rethrow_exception(failure);
}

QCoro::Task<void> SyncDao::writeThenEnqueueSteps(
    std::function<void()> write, std::function<qint64()> enqueueStep)
{
    qint64 outboxId = 0;
    if (sendsWritesNow()) {
        // The local row is stored for good before its request goes out.
        auto writeTask = db().transaction([write](Connection &) { write(); });
        co_await std::move(writeTask);
        auto enqueueTask = db().run([enqueueStep](Connection &) { return enqueueStep(); });
        outboxId = co_await std::move(enqueueTask);
    } else {
        auto bothTask = db().transaction([write, enqueueStep](Connection &) {
            write();
            return enqueueStep();
        });
        outboxId = co_await std::move(bothTask);
    }
    auto finishTask = finishEnqueue(outboxId);
    co_await std::move(finishTask);
}

void SyncDao::patchUnsentCreate(const QString &localId, const nlohmann::ordered_json &patch)
{
    const auto creates = db().pendingSyncs().select(connection(),
        QStringLiteral("WHERE entity_type = 'invoice' AND local_id = ? AND operation = 'create' "
                       "AND status IN ('pending', 'failed')"),
        { localId });
    for (const PendingSync &create : creates) {
        auto body = decodeObject(create.payload);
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
    QStringList placeholders;
    std::vector<SqlValue> ids;
    for (const PendingSync &row : rows) {
        const auto body = decodeMap(row.payload);
        const auto it = body.find("product_id");
        if (it != body.end() && !it->is_null() && jsonValueText(*it) == product) {
            placeholders.append(QStringLiteral("?"));
            ids.emplace_back(row.id);
        }
    }
    if (ids.empty()) {
        return 0;
    }
    return db().pendingSyncs().deleteWhere(connection(),
        QStringLiteral("id IN (") + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')'), ids);
}

bool SyncDao::isUnconfirmed(const PendingSync &row)
{
    return row.lastError && row.lastError->startsWith(QLatin1String("Not confirmed"));
}

bool SyncDao::sendsWritesNow()
{
    const auto strategy = sync::SyncServices::strategy();
    return strategy && strategy->isOnlineOnly();
}

QString SyncDao::namedByDevice(
    const QString &entityType, const QString &operation, const QString &endpoint, const QString &payload)
{
    if (!syncEnqueueNamedByDevice(entityType, operation, endpoint)) {
        return payload;
    }
    auto body = decodeObject(payload);
    if (!body || body->contains("client_uuid")) {
        return payload;
    }
    (*body)["client_uuid"] = uuid_generator::generateUuidV4().toStdString();
    return QString::fromStdString(body->dump());
}

QString SyncDao::markServerFirst(const QString &payload)
{
    auto body = decodeObject(payload);
    if (!body) {
        return payload;
    }
    (*body)["_q_server_first"] = true;
    return QString::fromStdString(body->dump());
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
    if (const auto body = decodeObject(create.payload); body && body->contains("_q_sent")) {
        return false;
    }
    db().pendingSyncs().deleteWhere(connection(),
        QStringLiteral("entity_type = ? AND local_id = ? AND status IN ('pending', 'failed')"),
        { entityType, localId });
    // For a text key the delete request is still queued.
    return syncEnqueueIsWholeNumber(localId);
}

bool SyncDao::behindUnconfirmed(const PendingSync &row)
{
    if (row.operation != QLatin1String("create") && unsentCreateStatusOf(row.entityType, row.localId)) {
        return true;
    }
    const auto hold = sync::SyncServices::parentCreateHold();
    return hold && hold->of(connection(), row).has_value();
}

} // namespace korvo::db
