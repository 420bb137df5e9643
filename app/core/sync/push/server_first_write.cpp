#include "core/sync/push/server_first_write.h"

#include "core/errors/user_facing_exception.h"
#include "core/sync/push/sync_queue.h"
#include "core/sync/sync_mode.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"

#include <QDebug>

namespace korvo::sync {

ServerFirstWrite::ServerFirstWrite(db::AppDatabase &database, Inputs inputs)
    : m_db(database)
    , m_inputs(std::move(inputs))
{
}

const QStringList &ServerFirstWrite::exemptEntityTypes()
{
    static const QStringList types { QStringLiteral("user_activity"), QStringLiteral("notification") };
    return types;
}

QCoro::Task<bool> ServerFirstWrite::prepare()
{
    const std::shared_ptr<const SyncStrategy> strategy = m_inputs.strategy ? m_inputs.strategy() : nullptr;
    if (strategy && strategy->isOfflineOnly()) {
        co_return false;
    }
    if (m_inputs.requireOnline) {
        m_inputs.requireOnline();
    }
    if (m_inputs.drain) {
        auto draining = m_inputs.drain();
        co_await std::move(draining);
    }
    db::AppDatabase *database = &m_db;
    auto counting = m_db.run([database](db::Connection &c) {
        const QStringList &exempt = exemptEntityTypes();
        QStringList marks;
        std::vector<db::SqlValue> args;
        for (const QString &type : exempt) {
            marks.append(QStringLiteral("?"));
            args.emplace_back(type);
        }
        const auto rows
            = c.select(QStringLiteral("SELECT COUNT(*) AS n FROM pending_syncs WHERE entity_type NOT IN (")
                    + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                args);
        return rows.empty() ? qint64(0) : rows.front().intValue(QStringLiteral("n"));
    });
    const qint64 unsent = co_await std::move(counting);
    if (unsent >= 1) {
        // The server must see the device's earlier work before an operation that overrides it.
        throw UserFacingException(QStringLiteral("zero_picker.sync_first"));
    }
    co_return true;
}

QCoro::Task<void> ServerFirstWrite::discard(QString endpoint, QString entityType, QString localId)
{
    db::AppDatabase *database = &m_db;
    auto deleting = m_db.run([database, endpoint, entityType, localId](db::Connection &c) {
        return database->pendingSyncs().deleteWhere(c,
            QStringLiteral("endpoint = ? AND entity_type = ? AND local_id = ?"),
            { endpoint, entityType, localId });
    });
    co_await std::move(deleting);
}

QueueServerFirstChannel::QueueServerFirstChannel(db::AppDatabase &database, SyncQueue &queue)
    : m_db(database)
    , m_queue(queue)
{
}

QCoro::Task<void> QueueServerFirstChannel::waitForDrain()
{
    auto draining = m_queue.drainCore();
    co_await std::move(draining);
}

QCoro::Task<void> QueueServerFirstChannel::send(ServerFirstRequest request)
{
    db::AppDatabase *database = &m_db;
    auto queueing = m_db.transaction([database, request](db::Connection &) {
        return database->syncDao().enqueue(request.endpoint, request.entityType, request.httpMethod,
            request.localId, request.operation, request.payload, { .serverFirst = true });
    });
    const qint64 id = co_await std::move(queueing);
    // Sent here, not by the outbox writer: nothing on the device is undone for it.
    database->syncDao().takeSendAfterCommit(id);
    std::exception_ptr failure;
    try {
        auto pushing = m_queue.pushPendingNow(id);
        co_await std::move(pushing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return;
    }
    // Refused or unanswered: the user asks again; a wipe the server made is pulled as such.
    auto deleting = m_db.run([database, id](db::Connection &) { database->syncDao().deletePendingSync(id); });
    co_await std::move(deleting);
    std::rethrow_exception(failure);
}

} // namespace korvo::sync
