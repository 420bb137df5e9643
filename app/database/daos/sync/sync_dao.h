#pragma once

#include "database/daos/dao.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace korvo::db {

struct PendingSync;
struct DeliveryNotes;

// Unsent work as the sync status screen and its badges show it (activity log rows left out).
struct QueueCounts {
    int failed = 0;
    int pending = 0;

    bool operator==(const QueueCounts &) const = default;
};

// An unsent row of a record, as the pull guard needs it.
struct QueuedRef {
    QString localId;
    QString operation;
    std::optional<QString> serverId;

    bool operator==(const QueuedRef &) const = default;
};

// The outbox (`pending_syncs`) and the pull watermarks (`sync_metadata`): enqueueing writes,
// claiming and settling outbox rows, watermarks, delivery notes, upkeep, queries, and the
// promotion of a local id to the server's id.
class SyncDao : public Dao {
public:
    using Dao::Dao;

    // ---- Claims, look-ups, enqueueing and watermarks -------------------------------------


    // ---- Delivery notes, upkeep, queries and watchers -----------------------------------

    // The sent marker on a tracked create: each answers whether it was there before.
    bool markCreateSent(qint64 rowId);
    bool clearCreateSent(qint64 rowId);
    static bool tracksDelivery(const PendingSync &row);
    // Push notes, in memory, for the pull engine; answers the moment noted.
    QDateTime notePushed(const QString &entityType, const QString &id);
    void notePushedStock(const PendingSync &row);
    void setInvoiceServerNumber(const QString &invoiceId, const QString &number);
    void setTransferServerNumber(const QString &transferId, const QString &number);

    // Outbox upkeep, run by the push queue at the start of every drain; each answers a count.
    int resetStalePushing();
    int purgeUnsupportedPendingSyncs();
    int dropDeferredCompanyWipes();
    int dropOrphanCatalogChildren();
    int requeueNotFoundDeletes();
    int repairFailedRefs();
    // Back to "pending" with a clean slate, whatever the status.
    int resetForRetry(qint64 rowId);
    // Replaces the row by a POST create under the same id, so it keeps its place in the queue.
    qint64 requeueAsCreate(const PendingSync &row, const QString &payload, const QString &endpoint);

    // Queued ("pending" or "pushing") rows of every kind, the activity log included.
    int countPending();
    std::shared_ptr<QObject> watchPendingCount(QObject *context, std::function<void(int)> onCount);
    std::shared_ptr<QObject> watchQueueCounts(QObject *context, std::function<void(QueueCounts)> onCounts);
    // Every row but the activity log, whatever its status.
    int countUnsentWork();
    // The "pending" rows in queue order, without their payloads.
    std::vector<PendingSync> pendingHeads();
    std::vector<PendingSync> pendingOfType(const QString &entityType);
    std::vector<PendingSync> queuedRowsFor(const QString &entityType, const QString &localId);
    QSet<QString> unsyncedLocalIds(const QString &entityType);
    std::shared_ptr<QObject> watchUnsyncedIds(QObject *context,
                                              std::function<void(QHash<QString, QSet<QString>>)> onIds);
    QSet<qint64> unsentCreateIds(const QString &entityType);
    // "type:localId" to the status of its unsent create.
    QHash<QString, QString> unsentCreateIndex(const QSet<QString> &entityTypes);
    std::vector<QueuedRef> queuedRefsOf(const QString &entityType);
    // Pending rows that have waited with the same hold note since before `time`.
    std::vector<PendingSync> heldSince(const QDateTime &time);
    // Unsent documents of the van queued during its day before the close row.
    int unsentDayDocumentsBefore(const PendingSync &closeRow);
    // Writes the push queue's hold note on a row still "pending".
    int notePending(qint64 rowId, const QString &text);
    // Makes every watch over the outbox run again.
    void nudgeQueueWatchers();


    // ---- Promotion, queued references, renaming and discarding --------------------------


private:
    // ---- (private) Claims, look-ups, enqueueing and watermarks --------------------------


    // ---- (private) Delivery notes, upkeep, queries and watchers -------------------------
    bool setSentMarker(qint64 rowId, bool on);
    // Product ids a queued body names, its own and its lines', in order, duplicates kept.
    static QList<qint64> payloadProductIds(const QString &payload);
    DeliveryNotes &pushNotes() const;


    // ---- (private) Promotion, queued references, renaming and discarding ----------------

};

} // namespace korvo::db
