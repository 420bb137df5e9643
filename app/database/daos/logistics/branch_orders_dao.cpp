#include "database/daos/logistics/branch_orders_dao.h"

#include "database/app_database.h"

namespace korvo::db {

namespace branch_orders_dao_detail {

std::optional<BranchOrder> orderById(const BranchOrdersTable &orders, Connection &c, const QString &orderId)
{
    auto rows = orders.select(c, QStringLiteral("WHERE id = ?"), { orderId });
    return rows.empty() ? std::nullopt : std::optional<BranchOrder>(std::move(rows.front()));
}

std::vector<BranchOrderItem> itemsOfOrder(
    const BranchOrderItemsTable &items, Connection &c, const QString &orderId)
{
    return items.select(c, QStringLiteral("WHERE branch_order_id = ? ORDER BY id ASC"), { orderId });
}

void insertItems(
    const BranchOrderItemsTable &table, Connection &c, const std::vector<BranchOrderItemsCompanion> &items)
{
    for (const BranchOrderItemsCompanion &item : items) {
        table.insert(c, item);
    }
}

} // namespace branch_orders_dao_detail

std::optional<BranchOrder> BranchOrdersDao::byId(const QString &orderId) const
{
    return branch_orders_dao_detail::orderById(db().branchOrders(), connection(), orderId);
}

std::shared_ptr<QObject> BranchOrdersDao::watchById(
    const QString &orderId, QObject *context, std::function<void(std::optional<BranchOrder>)> onResult) const
{
    const BranchOrdersTable &orders = db().branchOrders();
    return db().watch<std::optional<BranchOrder>>(
        { orders.actualTableName() },
        [&orders, orderId](Connection &c) { return branch_orders_dao_detail::orderById(orders, c, orderId); },
        context, std::move(onResult));
}

std::shared_ptr<QObject> BranchOrdersDao::watchAll(
    QObject *context, std::function<void(std::vector<BranchOrder>)> onResult) const
{
    const BranchOrdersTable &orders = db().branchOrders();
    return db().watch<std::vector<BranchOrder>>(
        { orders.actualTableName() },
        [&orders](Connection &c) { return orders.select(c, QStringLiteral("ORDER BY created_at DESC")); },
        context, std::move(onResult));
}

std::shared_ptr<QObject> BranchOrdersDao::watchPending(
    QObject *context, std::function<void(std::vector<BranchOrder>)> onResult) const
{
    const BranchOrdersTable &orders = db().branchOrders();
    return db().watch<std::vector<BranchOrder>>(
        { orders.actualTableName() },
        [&orders](Connection &c) {
            return orders.select(
                c, QStringLiteral("WHERE status = ?"), { QString(branch_order_status::pending) });
        },
        context, std::move(onResult));
}

std::vector<BranchOrderItem> BranchOrdersDao::itemsOf(const QString &orderId) const
{
    return branch_orders_dao_detail::itemsOfOrder(db().branchOrderItems(), connection(), orderId);
}

std::shared_ptr<QObject> BranchOrdersDao::watchItemsOf(const QString &orderId, QObject *context,
    std::function<void(std::vector<BranchOrderItem>)> onResult) const
{
    const BranchOrderItemsTable &items = db().branchOrderItems();
    return db().watch<std::vector<BranchOrderItem>>(
        { items.actualTableName() },
        [&items, orderId](
            Connection &c) { return branch_orders_dao_detail::itemsOfOrder(items, c, orderId); },
        context, std::move(onResult));
}

void BranchOrdersDao::insertWithItems(
    const BranchOrdersCompanion &order, const std::vector<BranchOrderItemsCompanion> &items) const
{
    Connection &c = connection();
    c.transaction([&] {
        db().branchOrders().insert(c, order);
        branch_orders_dao_detail::insertItems(db().branchOrderItems(), c, items);
    });
}

void BranchOrdersDao::applyServerRow(
    const BranchOrdersCompanion &order, const std::vector<BranchOrderItemsCompanion> &items) const
{
    Connection &c = connection();
    c.transaction([&] {
        const QString orderId = order.id.value();
        BranchOrdersCompanion header = order;
        if (!order.customerName.hasValue()) {
            const std::optional<BranchOrder> local
                = branch_orders_dao_detail::orderById(db().branchOrders(), c, orderId);
            if (local && local->customerName) {
                header = order.copyWith(BranchOrdersCompanion { .customerName = *local->customerName });
            }
        }
        db().branchOrders().insertOrUpdate(c, header);
        db().branchOrderItems().deleteWhere(c, QStringLiteral("branch_order_id = ?"), { orderId });
        branch_orders_dao_detail::insertItems(db().branchOrderItems(), c, items);
    });
}

void BranchOrdersDao::deleteById(const QString &orderId) const
{
    Connection &c = connection();
    c.transaction([&] {
        db().branchOrderItems().deleteWhere(c, QStringLiteral("branch_order_id = ?"), { orderId });
        db().branchOrders().deleteWhere(c, QStringLiteral("id = ?"), { orderId });
    });
}

int BranchOrdersDao::markCompleted(
    const QString &orderId, const QDateTime &completedAt, const QString &invoiceId) const
{
    BranchOrdersCompanion change;
    change.status = QString(branch_order_status::completed);
    change.completedAt = completedAt;
    change.invoiceId = invoiceId;
    change.updatedAt = completedAt;
    return db().branchOrders().update(connection(), change, QStringLiteral("id = ? AND status = ?"),
        { orderId, QString(branch_order_status::accepted) });
}

} // namespace korvo::db
