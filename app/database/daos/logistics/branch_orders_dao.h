#pragma once

#include "database/daos/dao.h"
#include "database/tables/logistics_branch_orders.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvo::db {

// Data access for `branch_orders` and their items (`branch_order_items`).
class BranchOrdersDao : public Dao {
public:
    using Dao::Dao;

    std::optional<BranchOrder> byId(const QString &orderId) const;
    std::shared_ptr<QObject> watchById(const QString &orderId, QObject *context,
        std::function<void(std::optional<BranchOrder>)> onResult) const;
    // Newest first.
    std::shared_ptr<QObject> watchAll(
        QObject *context, std::function<void(std::vector<BranchOrder>)> onResult) const;
    std::shared_ptr<QObject> watchPending(
        QObject *context, std::function<void(std::vector<BranchOrder>)> onResult) const;
    // In the order they were written.
    std::vector<BranchOrderItem> itemsOf(const QString &orderId) const;
    std::shared_ptr<QObject> watchItemsOf(const QString &orderId, QObject *context,
        std::function<void(std::vector<BranchOrderItem>)> onResult) const;
    // A new order: fails, writing nothing, when the id exists.
    void insertWithItems(
        const BranchOrdersCompanion &order, const std::vector<BranchOrderItemsCompanion> &items) const;
    // A pulled order replaces the stored one and its items; a customer name known here is kept
    // when the server's row has none.
    void applyServerRow(
        const BranchOrdersCompanion &order, const std::vector<BranchOrderItemsCompanion> &items) const;
    void deleteById(const QString &orderId) const;
    // "accepted" to "completed" by the invoice that fulfils it; 0 when the order is missing or
    // not accepted, and the caller then refuses the sale.
    int markCompleted(const QString &orderId, const QDateTime &completedAt, const QString &invoiceId) const;
};

} // namespace korvo::db
