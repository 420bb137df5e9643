#pragma once

#include "database/daos/dao.h"
#include "database/tables/sync_tables.h"

#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace korvo::db {

// The outbox (`pending_syncs`) and the pull watermarks (`sync_metadata`): enqueueing writes,
// claiming and settling outbox rows, watermarks, delivery notes, upkeep, queries, and the
// promotion of a local id to the server's id.
class SyncDao : public Dao {
public:
    using Dao::Dao;

    // ---- Claims, look-ups, enqueueing and watermarks -------------------------------------


    // ---- Delivery notes, upkeep, queries and watchers -----------------------------------


    // ---- Promotion, queued references, renaming and discarding --------------------------
    // An unsent local record moved out of the way because the server gave its id to another.
    struct MovedAside {
        QString from;
        QString to;
        bool operator==(const MovedAside &) const = default;
    };

    // Makes the server's id the record's id on the device: its queued rows, its own row, every
    // local reference and the queued payloads that name it. `finishing` is the outbox row
    // whose create is being completed. Answers the records moved aside (none or one). Run it
    // in a block of its own, not inside a caller's transaction: its rename commits before the
    // other workers hear of it.
    QList<MovedAside> replaceLocalId(const QString &entityType, const QString &localId, const QString &serverId,
                                     std::optional<qint64> finishing = std::nullopt);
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


    // ---- (private) Delivery notes, upkeep, queries and watchers -------------------------


    // ---- (private) Promotion, queued references, renaming and discarding ----------------
    bool rowExists(const QString &table, const QString &id);
    bool isUnsentCreate(const QString &entityType, const QString &id);
    MovedAside moveAside(const QString &entityType, const QString &table, const QString &id);

    void rewritePendingRefs(const QString &entityType, const QString &oldId, const QString &newId);
    void replacePendingPayloadValue(const QString &rowsType, const QString &key, const QString &newId,
                                    const QString &oldId, bool keepType = false, const QString &whereKey = {},
                                    const QString &whereValue = {});
    void replacePendingListItemValue(const QString &rowsType, const QString &key, const QString &listKey,
                                     const QString &newId, const QString &oldId, bool keepType = false);
    void replacePendingLineValue(const QString &key, const QString &newId, const QString &oldId);
    void replacePendingIdListValue(const QString &rowsType, const QString &key, const QString &newId,
                                   const QString &oldId);
    void rewriteMovedMarker(const QString &entityType, const QString &oldId, const QString &newId);

    void renameRow(const QString &entityType, const QString &table, const QString &oldId, const QString &newId);
    void repointCatalogRows(const QString &entityType, const QString &oldId, const QString &newId);
    void repointBranchOrders(const QString &entityType, const QString &oldId, const QString &newId);

    static bool isVaultAdjustment(const QString &entityType, const QString &endpoint);
    void discardVaultAdjustment(const PendingSync &row);
    void discardTransferApproval(const PendingSync &row);

    int m_movedAsideCount = 0;

};

} // namespace korvo::db
