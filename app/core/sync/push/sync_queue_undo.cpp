#include "core/sync/push/online_rejection_undo.h"
#include "core/sync/push/sync_queue.h"
#include "database/tables/sync_tables.h"

#include <QDebug>
#include <nlohmann/json.hpp>

namespace korvo::sync {

OnlineRejectionUndo &SyncQueue::rejectionUndo()
{
    if (!m_undo) {
        m_undo = std::make_shared<OnlineRejectionUndo>(m_db);
    }
    return *m_undo;
}

bool SyncQueue::isServerFirst(const db::PendingSync &row)
{
    const auto body = nlohmann::ordered_json::parse(row.payload.toStdString(), nullptr, false);
    if (!body.is_object()) {
        return false;
    }
    const auto it = body.find("_q_server_first");
    return it != body.end() && it->is_boolean() && it->get<bool>();
}

QCoro::Task<void> SyncQueue::undoRejected(const db::PendingSync &row)
{
    auto undoing = rejectionUndo().call(row);
    co_await std::move(undoing);
}

QCoro::Task<void> SyncQueue::failRefused(const db::PendingSync &row, const QString &message)
{
    // Its local part was stored with it: a refusal takes both back instead of leaving a
    // failed row beside a change the server never made.
    if (isServerFirst(row)) {
        qDebug().noquote() << QStringLiteral("SyncQueue: server-first %1#%2 refused — undoing it: %3")
                                  .arg(row.entityType, row.localId, message);
        auto undoing = undoRejected(row);
        co_await std::move(undoing);
        co_return;
    }
    auto failing = markFailed(row, message);
    co_await std::move(failing);
}

} // namespace korvo::sync
