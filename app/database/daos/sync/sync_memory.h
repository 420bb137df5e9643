#pragma once

#include "database/daos/sync/sync_hooks.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>

namespace korvo::db {

// What the outbox store remembers about one database object and nothing stores: promotions,
// pushes, pull starts and written watermarks. Every SyncDao over the same database shares it
// (`db().memory<SyncMemory>()`); another database object (another worker) has its own.
// Keys of the per-record maps are an entity type (or kind), ":" and an id.
struct SyncMemory {
    // Taken by the SyncDao methods around every read or write of the maps, which may be
    // reached from the database's worker and from the thread that owns the database.
    mutable QMutex mutex;

    // Old id to the id that replaced it; entries are never removed one by one.
    QHash<QString, QString> promotions;
    // Same keys: when the promotion happened on this device.
    QHash<QString, QDateTime> promotedAt;
    // Records moved aside so that a server id could be given to another record.
    qint64 movedAsideCount = 0;

    // Kind ("customer", "stock", ...), ":" and id to when it was last pushed.
    QHash<QString, QDateTime> pushedAt;
    // Pull key to when its last pull began.
    QHash<QString, QDateTime> pullStarted;
    // Pull key to when its watermark was last written.
    QHash<QString, QDateTime> watermarkWritten;

    // Rows written already claimed ("pushing") that wait to be sent once their transaction has
    // committed (outbox id to what the send needs).
    struct SendAfterCommit {
        QString entityType;
        QString localId;
        bool immediate = false;
        // Drop the local record and its rows when the send is refused.
        bool dropOnRefusal = false;
    };
    QHash<qint64, SendAfterCommit> sendsAfterCommit;

    // The services above the outbox store; replaced whole, read as a copy under the mutex.
    std::shared_ptr<const SyncHooks> hooks = std::make_shared<const SyncHooks>();

    // The local time; tests replace it.
    std::function<QDateTime()> clock;
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }

    static QString key(const QString &kind, const QString &id) { return kind + QLatin1Char(':') + id; }
};

} // namespace korvo::db
