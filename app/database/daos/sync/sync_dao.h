#pragma once

#include "database/daos/dao.h"
#include "database/daos/sync/sync_memory.h"
#include "database/tables/sync_tables.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

class QObject;

namespace korvo::db {

struct PendingSync;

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

    // Gives this database object the services above the outbox store, replacing any given
    // before. Safe from any thread; set it before the first write.
    void setHooks(SyncHooks hooks);

    // ---- Claims, look-ups, enqueueing and watermarks -------------------------------------

    // An id as the outbox stores it: its text form.
    struct QueuedId {
        QString text;
        QueuedId(const QString &id)
            : text(id)
        {
        }
        QueuedId(const char *id)
            : text(QString::fromUtf8(id))
        {
        }
        QueuedId(qint64 id)
            : text(QString::number(id))
        {
        }
        QueuedId(int id)
            : text(QString::number(id))
        {
        }
    };

    // Named arguments of `enqueue`.
    struct EnqueueOptions {
        bool logActivity = true;
        // Send at once and let every failure of the send reach the caller.
        bool pushImmediately = false;
        // As pushImmediately, and the body is marked to reach the server before it counts.
        bool serverFirst = false;
        std::optional<QueuedId> serverId {};
    };

    // Rows waiting ("pending") in id order.
    std::vector<PendingSync> getPending();
    // Rows "pending" or "pushing" in id order.
    std::vector<PendingSync> getQueued();
    std::vector<PendingSync> getFailed();
    // The row whatever its status.
    std::optional<PendingSync> getPendingById(qint64 id);
    // Moves a "pending" row to "pushing"; false when another sender has it or it is gone.
    bool claimForPush(qint64 id);
    // Heartbeat of a claim; a row no longer "pushing" is left alone.
    int touchClaim(qint64 id);
    // Sets the status whatever it was; no error clears the earlier one.
    int updateStatus(qint64 id, const QString &status, const std::optional<QString> &error = std::nullopt);
    // Puts the row back "pending" with the count the caller gives.
    int incrementRetry(qint64 id, int retryCount, const QString &error);
    int deletePendingSync(qint64 id);
    // Takes the bulk idempotency keys out of the row's payload.
    void removePayloadKeys(qint64 id);
    // Payload keys that stay on the device (never sent).
    static bool isQueueMarker(QStringView key);

    // Entity types that have a local table, whose local ids are promoted to the server's ids.
    static bool promotesIds(const QString &entityType);
    // False for an entity type without a table.
    bool localRowGone(const QString &entityType, const QString &id);
    // Status of an unsent create of the record, or none.
    std::optional<QString> unsentCreateStatusOf(const QString &entityType, const QString &localId);
    // Status of the newest unsent row of the same record queued before `rowId`, or none. A
    // record's changes reach the server in the order they were made, so a later one waits.
    std::optional<QString> earlierUnsentStatusOf(
        const QString &entityType, const QString &localId, qint64 rowId);
    // Whether an invoice or receipt of the party sits in the outbox (any status).
    bool hasQueuedMovements(const QString &partyType, qint64 partyId);
    // Removes the record's queued rows and its local row, in one transaction.
    void dropLocalCreate(const QString &entityType, const QString &localId);

    // Queues the request of a local write in the caller's transaction and answers the outbox id
    // (or the id of the create it was folded into, or 0 when nothing was queued). A row to be sent
    // at once is written "pushing" with a note for its sender: see `takeSendAfterCommit`.
    qint64 enqueue(const QString &endpoint, const QString &entityType, const QString &httpMethod,
        const QueuedId &localId, const QString &operation, const QString &payload);
    qint64 enqueue(const QString &endpoint, const QString &entityType, const QString &httpMethod,
        const QueuedId &localId, const QString &operation, const QString &payload,
        const EnqueueOptions &options);
    // A "POST" "create"; when queueing fails the local record and its rows are removed.
    qint64 enqueueCreate(
        const QString &endpoint, const QString &entityType, qint64 localId, const QString &payload);
    // Takes the note that the outbox row is to be sent once its transaction has committed;
    // none when it was queued to wait for a drain (or taken before). Needs no database block.
    std::optional<SyncMemory::SendAfterCommit> takeSendAfterCommit(qint64 outboxId);
    // Whether the row must wait behind an unsent create: its record's own, or a parent's that
    // its body names.
    bool behindUnconfirmed(const PendingSync &row);
    // Lays the patch over the body of the invoice's unsent create when it changes something.
    void patchUnsentCreate(const QString &localId, const nlohmann::ordered_json &patch);
    // Every row of the record, whatever its status; answers the number deleted.
    int deletePendingFor(const QString &entityType, const QueuedId &id);
    // Unsent variation rows whose body names the product.
    int dropQueuedVariationsOf(qint64 productId);
    // How long an id promoted away keeps redirecting writes and holding pulls back (seconds).
    static constexpr int promotedAwayHold = 900;
    // Old ids of the entity type promoted within the hold.
    QSet<QString> recentlyPromotedAway(const QString &entityType) const;
    // The last id of the promotion chain that starts at the id, or none.
    std::optional<QString> promotedId(const QString &entityType, const QString &id) const;
    void notePromotion(const QString &entityType, const QString &oldId, const QString &newId);
    void forgetPromotions();
    // A failed row whose send may have reached the server.
    static bool isUnconfirmed(const PendingSync &row);
    // True when the company works online-only. Needs no database block.
    bool sendsWritesNow() const;

    // Pull watermarks. A watermark at or before `rewoundWatermark` pulls the list from scratch.
    static QDateTime rewoundWatermark();
    static bool isRewound(const QDateTime &at);
    static QString pullKeyFor(const QString &entityTypeOrKey);
    std::optional<QDateTime> getLastSynced(const QString &key);
    void setLastSynced(const QString &key, const QDateTime &at);
    void forgetPullWatermark(const QString &entityTypeOrKey);
    // The newest real watermark over all lists.
    std::optional<QDateTime> getLastSyncedAny();
    void notePullStart(const QString &key);
    bool watermarkWrittenSince(const QString &key, const QDateTime &since) const;
    void rewindForTombstonesOnce();
    // Lists with a change stamp, to the stamp.
    QHash<QString, qint64> changeStamps();
    // Only an existing row takes the stamp.
    int keepChangeStamp(const QString &key, qint64 stamp);
    std::optional<QDateTime> getQueueClearAt();
    void setQueueClearAt(const QDateTime &at);
    // Rewinds every list (the markers stay).
    int clearAllSyncMetadata();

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
    // Merges queued updates into their record's create where it waits again ("pending" or
    // "failed"); answers how many were folded.
    int foldStrandedUpdates();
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
    std::shared_ptr<QObject> watchUnsyncedIds(
        QObject *context, std::function<void(QHash<QString, QSet<QString>>)> onIds);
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
    // Makes the watches over the entity type's table run again (a promotion made elsewhere).
    void nudgeEntityWatchers(const QString &entityType);
    // Whether an adjustment of the vault waits in the outbox, whatever its status.
    bool hasUnsentVaultAdjustment(qint64 vaultId);
    // Ids of the kind pushed since the running pull of its list began ("stock" follows the
    // products' pull); empty before any pull in this process.
    QSet<QString> pushedDuringPull(const QString &entityType) const;
    // Products whose local stock an unsent write or a push during the running products pull
    // has changed: the product pull keeps their local stock.
    QSet<qint64> productIdsWithUnsentStockWrites();

    // ---- Promotion, queued references, renaming and discarding --------------------------
    using MovedAside = db::MovedAside;

    // Makes the server's id the record's id on the device: its queued rows, its own row, every
    // local reference and the queued payloads that name it. `finishing` is the outbox row
    // whose create is being completed. Answers the records moved aside (none or one). Run it
    // in a block of its own, not inside a caller's transaction: its rename commits before the
    // other workers hear of it.
    QList<MovedAside> replaceLocalId(const QString &entityType, const QString &localId,
        const QString &serverId, std::optional<qint64> finishing = std::nullopt);
    // Raises the count of records moved aside and answers the value before.
    int noteMovedAside();
    int movedAsideCount() const { return m_movedAsideCount; }
    // The id under which the record lives now, following its promotions; none when gone.
    std::optional<qint64> currentIdOf(const QString &entityType, qint64 id);

    // Undoes on the device what a discarded outbox row had already done locally.
    void discardLocalEffects(const PendingSync &row);
    static bool isVaultAdjustmentRow(const PendingSync &row);
    static bool isTransferApprovalRow(const PendingSync &row);
    // Drops a never-promoted create with its later rows; a customer, supplier or product keeps
    // its local row under a fresh negative id, which is answered.
    std::optional<QString> discardUnsentCreate(const PendingSync &row);
    // The invoice "pay" row that a queued receipt create records, and the other way round.
    std::optional<PendingSync> paymentOf(const PendingSync &row);
    std::optional<PendingSync> recordOfPayment(const PendingSync &row);
    static bool recordsAPayment(const nlohmann::ordered_json &payload);

    // The line lists of a van load or van day body that hold products.
    static std::vector<nlohmann::ordered_json *> lineListsOf(nlohmann::ordered_json &body);

private:
    // ---- (private) Claims, look-ups, enqueueing and watermarks --------------------------

    friend struct SyncDaoTestAccess;
    SyncMemory &memory() const;
    // The services above, as given last.
    std::shared_ptr<const SyncHooks> hooks() const;
    // Gives an unsent create a new payload and sends it again from the start; a create claimed
    // by a sender meanwhile is left alone. The rows changed (0 or 1).
    int restartUnsentCreate(qint64 createId, const QString &payload);
    // The local time, from the memory's clock.
    QDateTime now() const;
    // Merges an update into the record's unsent create; answers the create's id, or none.
    std::optional<qint64> foldIntoUnsyncedCreate(const QString &entityType, const QString &localId,
        const QString &payload, const QString &endpoint, const QString &httpMethod,
        std::optional<qint64> consume = std::nullopt);
    bool dropNeverCreated(const QString &entityType, const QString &localId);
    qint64 enqueueRow(const QString &endpoint, const QString &entityType, const QString &httpMethod,
        const QueuedId &localId, const QString &operation, const QString &payload,
        const EnqueueOptions &options, bool dropOnRefusal);

    // ---- (private) Delivery notes, upkeep, queries and watchers -------------------------
    bool setSentMarker(qint64 rowId, bool on);

    // ---- (private) Promotion, queued references, renaming and discarding ----------------
    bool rowExists(const QString &table, const QString &id);
    bool isUnsentCreate(const QString &entityType, const QString &id);
    MovedAside moveAside(const QString &entityType, const QString &table, const QString &id);

    void rewritePendingRefs(const QString &entityType, const QString &oldId, const QString &newId);
    void renameRow(
        const QString &entityType, const QString &table, const QString &oldId, const QString &newId);
    void repointCatalogRows(const QString &entityType, const QString &oldId, const QString &newId);
    void repointBranchOrders(const QString &entityType, const QString &oldId, const QString &newId);

    void discardVaultAdjustment(const PendingSync &row);
    void discardTransferApproval(const PendingSync &row);

    int m_movedAsideCount = 0;
};

} // namespace korvo::db
