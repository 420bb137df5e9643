#pragma once

#include "database/daos/dao.h"
#include "database/tables/stock_documents.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace korvo::db {

struct StockTransferWithWarehouseNames {
    StockTransfer transfer;
    std::optional<QString> fromWarehouseName;
    std::optional<QString> toWarehouseName;
};

struct StockTransferItemWithProduct {
    StockTransferItem item;
    QString displayName;
    std::optional<QString> unitName;
    std::optional<QString> baseUnitName;
};

struct StockTransferTotals {
    qint64 lines = 0;
    double quantity = 0.0;

    bool operator==(const StockTransferTotals &) const = default;
};

// Data access for stock transfers and their lines, with the two local undo paths: cancelling
// a transfer and reverting an approval the server never accepted.
class StockTransfersDao : public Dao {
public:
    using Dao::Dao;

    // "ST" and six digits: one above the largest such number stored here. Nothing is reserved.
    QString generateTransferNumber() const;
    // Stamps the acting user when the change set leaves user_id absent. Lines are the caller's.
    qint64 createTransfer(const StockTransfersCompanion &transfer) const;
    std::optional<StockTransfer> getTransferById(qint64 id) const;
    std::vector<StockTransferItem> getTransferItems(qint64 transferId) const;
    // Empty on any failure (logged): the details screen shows no lines rather than failing.
    std::vector<StockTransferItemWithProduct> getTransferItemsWithProductNames(qint64 transferId) const;
    std::vector<StockTransferWithWarehouseNames> getAllTransfersWithWarehouseNames() const;
    std::optional<StockTransferWithWarehouseNames> getTransferWithWarehouseNames(qint64 id) const;
    // Transfers without lines are absent.
    QHash<qint64, StockTransferTotals> totalsByTransfer() const;
    QSet<qint64> vanLoadTransferIds() const;
    bool recordsVanLoad(qint64 transferId) const;
    // Checks no transition: the caller decides. An approver stamps approved_at; none clears it.
    bool updateTransferStatus(qint64 id, const QString &status, std::optional<qint64> approvedBy) const;
    // Pending or approved to "cancelled"; an approved one's stock goes back, even below zero,
    // with "cancel" movements beside the approval's.
    bool cancelLocally(qint64 id) const;
    // Approved back to "pending" as if never approved: stock goes back and the approval's
    // movements are removed.
    bool revertLocalApproval(qint64 id) const;
    // The lines and the header; stock and movements stay.
    int deleteTransfer(qint64 id) const;
    void replaceItems(qint64 transferId, const std::vector<StockTransferItemsCompanion> &items) const;
    // The same transfer after the push queue gave it the server's id.
    std::optional<StockTransfer> findRenamed(const StockTransfer &known) const;

private:
    // Moves each line back (from gains, to loses) in the warehouses kept here, exactly and
    // with no floor; returns those warehouses.
    std::vector<qint64> putStockBack(
        const StockTransfer &transfer, const std::vector<StockTransferItem> &items) const;
    StockTransfersCompanion stamped(StockTransfersCompanion transfer) const;
    std::vector<StockTransferWithWarehouseNames> transfersWithNames(
        const QString &where, const std::vector<SqlValue> &args) const;
};

} // namespace korvo::db
