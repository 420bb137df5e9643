#pragma once

#include "core/session/server_first_channel.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
} // namespace korvo::db

namespace korvo::sync {

class SyncQueue;
class SyncStrategy;

// The gate of writes that must reach the server before they count (zeroing vaults or stock,
// approving transfers, seeding stock, starting afresh, sending branch orders). The caller
// then stores its local change and its request (`SyncDao::EnqueueOptions::serverFirst` set to
// what `prepare` answered) in one transaction and runs `OutboxWriter::finishEnqueue`: the
// request goes out after the commit, and a refusal takes both back.
class ServerFirstWrite {
public:
    struct Inputs {
        // The company's mode now; none counts as hybrid.
        std::function<std::shared_ptr<const SyncStrategy>()> strategy;
        // Throws OfflineWriteBlockedException when the device is offline (no toast).
        std::function<void()> requireOnline;
        // A drain that also sends rows held back in online-only mode.
        std::function<QCoro::Task<void>()> drain;
    };

    ServerFirstWrite(db::AppDatabase &database, Inputs inputs);

    // Outbox kinds that are not the user's work and never hold a server-first write back.
    static const QStringList &exemptEntityTypes();

    // True when the coming write must go to the server first; false in offline-only mode,
    // where it is applied locally only. Offline: OfflineWriteBlockedException. Work still
    // unsent after a drain: UserFacingException "zero_picker.sync_first".
    QCoro::Task<bool> prepare();
    // Deletes the outbox rows of the request, by its endpoint as queued, kind and local id.
    QCoro::Task<void> discard(QString endpoint, QString entityType, QString localId);

private:
    db::AppDatabase &m_db;
    Inputs m_inputs;
};

// The push queue's road for a server-first request whose local part waits for the answer
// (the company wipe): queued alone, sent at once, and removed again when it fails.
class QueueServerFirstChannel : public ServerFirstChannel {
public:
    QueueServerFirstChannel(db::AppDatabase &database, SyncQueue &queue);

    QCoro::Task<void> waitForDrain() override;
    QCoro::Task<void> send(ServerFirstRequest request) override;

private:
    db::AppDatabase &m_db;
    SyncQueue &m_queue;
};

} // namespace korvo::sync
