#include "database/daos/stock/stock_transfers_dao.h"

#include "core/errors/korvo_exception.h"
#include "database/app_database.h"
#include "database/daos/money/current_actor.h"
#include "database/daos/stock/stock_on_hand.h"
#include "database/daos/stock/warehouses_dao.h"
#include "database/tables/stock_ledger.h"

#include <QDateTime>
#include <QDebug>
#include <algorithm>
#include <exception>

namespace korvo::db {

namespace stock_transfers_dao_detail {

const QString kUnknownProduct = QStringLiteral("Unknown Product");

} // namespace stock_transfers_dao_detail

QString StockTransfersDao::generateTransferNumber() const
{
    const SqlValue last = connection().scalar(QStringLiteral(
        "SELECT MAX(transfer_number) AS last FROM stock_transfers WHERE transfer_number LIKE 'ST______'"));
    qint64 next = 1;
    if (!isNull(last)) {
        bool ok = false;
        const qint64 n = FieldCodec<QString>::fromSql(last).mid(2).toLongLong(&ok);
        next = (ok ? n : 0) + 1;
    }
    return QStringLiteral("ST") + QString::number(next).rightJustified(6, QLatin1Char('0'));
}

qint64 StockTransfersDao::createTransfer(const StockTransfersCompanion &transfer) const
{
    return db().stockTransfers().insert(connection(), stamped(transfer));
}

std::optional<StockTransfer> StockTransfersDao::getTransferById(qint64 id) const
{
    auto rows = db().stockTransfers().select(connection(), QStringLiteral("WHERE id = ?"), { id });
    return rows.empty() ? std::nullopt : std::optional<StockTransfer>(std::move(rows.front()));
}

std::vector<StockTransferItem> StockTransfersDao::getTransferItems(qint64 transferId) const
{
    try {
        auto items = db().stockTransferItems().select(
            connection(), QStringLiteral("WHERE transfer_id = ?"), { transferId });
        qDebug().noquote() << QStringLiteral("StockTransfersDao: Transfer items for transfer ID %1: %2")
                                  .arg(transferId)
                                  .arg(items.size());
        return items;
    } catch (...) {
        qDebug().noquote() << QString(QStringLiteral("StockTransfersDao: Error getting transfer items: ")
            + describeFailure(std::current_exception()));
        throw;
    }
}

std::vector<StockTransferItemWithProduct> StockTransfersDao::getTransferItemsWithProductNames(
    qint64 transferId) const
{
    try {
        const StockTransferItemsTable &items = db().stockTransferItems();
        const auto rows = connection().select(QStringLiteral("SELECT ") + items.prefixedColumns()
                + QStringLiteral(
                    ", products.name AS product_name, line_unit.name AS line_unit_name, "
                    "base_unit.name AS base_unit_name, product_variations.name AS variation_name FROM ")
                + items.fromClause()
                + QStringLiteral(
                    " LEFT OUTER JOIN products ON products.id = stock_transfer_items.product_id"
                    " LEFT OUTER JOIN units line_unit ON line_unit.id = stock_transfer_items.unit_id"
                    " LEFT OUTER JOIN units base_unit ON base_unit.id = products.base_unit_id"
                    " LEFT OUTER JOIN product_variations ON product_variations.id = "
                    "stock_transfer_items.variation_id WHERE stock_transfer_items.transfer_id = ?"),
            { transferId });
        std::vector<StockTransferItemWithProduct> out;
        for (const ResultRow &row : rows) {
            const auto name = [&row](const QString &label) -> std::optional<QString> {
                const SqlValue v = row.value(label);
                return isNull(v) ? std::nullopt : std::optional<QString>(row.textValue(label));
            };
            QString display = name(QStringLiteral("product_name")).value_or(QString());
            if (display.isEmpty()) {
                display = stock_transfers_dao_detail::kUnknownProduct;
            }
            const QString variation = name(QStringLiteral("variation_name")).value_or(QString());
            if (!variation.isEmpty()) {
                display += QStringLiteral(" \u2014 ") + variation;
            }
            out.push_back({ items.map(row, items.aliasedName()), display,
                name(QStringLiteral("line_unit_name")), name(QStringLiteral("base_unit_name")) });
        }
        return out;
    } catch (...) {
        qDebug().noquote() << QString(
            QStringLiteral("StockTransfersDao: Error getting transfer items with product names: ")
            + describeFailure(std::current_exception()));
        return {};
    }
}

std::vector<StockTransferWithWarehouseNames> StockTransfersDao::transfersWithNames(
    const QString &where, const std::vector<SqlValue> &args) const
{
    const StockTransfersTable &transfers = db().stockTransfers();
    const auto rows = connection().select(QStringLiteral("SELECT ") + transfers.prefixedColumns()
            + QStringLiteral(", from_warehouse.name AS from_name, to_warehouse.name AS to_name FROM ")
            + transfers.fromClause()
            + QStringLiteral(" LEFT OUTER JOIN warehouses from_warehouse ON from_warehouse.id = "
                             "stock_transfers.from_warehouse_id LEFT OUTER JOIN warehouses to_warehouse ON "
                             "to_warehouse.id = stock_transfers.to_warehouse_id")
            + where,
        args);
    std::vector<StockTransferWithWarehouseNames> out;
    for (const ResultRow &row : rows) {
        const auto name = [&row](const QString &label) -> std::optional<QString> {
            return isNull(row.value(label)) ? std::nullopt : std::optional<QString>(row.textValue(label));
        };
        out.push_back({ transfers.map(row, transfers.aliasedName()), name(QStringLiteral("from_name")),
            name(QStringLiteral("to_name")) });
    }
    return out;
}

std::vector<StockTransferWithWarehouseNames> StockTransfersDao::getAllTransfersWithWarehouseNames() const
{
    return transfersWithNames({}, {});
}

std::optional<StockTransferWithWarehouseNames> StockTransfersDao::getTransferWithWarehouseNames(
    qint64 id) const
{
    auto rows = transfersWithNames(QStringLiteral(" WHERE stock_transfers.id = ?"), { id });
    return rows.empty() ? std::nullopt
                        : std::optional<StockTransferWithWarehouseNames>(std::move(rows.front()));
}

QHash<qint64, StockTransferTotals> StockTransfersDao::totalsByTransfer() const
{
    QHash<qint64, StockTransferTotals> out;
    const auto rows
        = connection().select(QStringLiteral("SELECT transfer_id, COUNT(*) AS lines, COALESCE(SUM(quantity), "
                                             "0) AS quantity FROM stock_transfer_items "
                                             "GROUP BY transfer_id"));
    for (const ResultRow &row : rows) {
        out.insert(row.intValue(QStringLiteral("transfer_id")),
            { row.intValue(QStringLiteral("lines")),
                FieldCodec<double>::fromSql(row.value(QStringLiteral("quantity"))) });
    }
    return out;
}

QSet<qint64> StockTransfersDao::vanLoadTransferIds() const
{
    QSet<qint64> ids;
    const auto rows = connection().select(QStringLiteral(
        "SELECT DISTINCT stock_transfer_id AS id FROM van_loads WHERE stock_transfer_id IS NOT NULL"));
    for (const ResultRow &row : rows) {
        ids.insert(row.intValue(QStringLiteral("id")));
    }
    return ids;
}

bool StockTransfersDao::recordsVanLoad(qint64 transferId) const
{
    return !connection()
                .select(QStringLiteral("SELECT 1 FROM van_loads WHERE stock_transfer_id = ? LIMIT 1"),
                    { transferId })
                .empty();
}

bool StockTransfersDao::updateTransferStatus(
    qint64 id, const QString &status, std::optional<qint64> approvedBy) const
{
    const QDateTime now = QDateTime::currentDateTime();
    StockTransfersCompanion change;
    change.status = status;
    change.approvedBy = approvedBy;
    change.approvedAt = approvedBy ? std::optional<QDateTime>(now) : std::nullopt;
    change.updatedAt = now;
    return db().stockTransfers().update(connection(), change, QStringLiteral("id = ?"), { id }) > 0;
}

std::vector<qint64> StockTransfersDao::putStockBack(
    const StockTransfer &transfer, const std::vector<StockTransferItem> &items) const
{
    // Stock of a warehouse this device does not hold is not kept here.
    QSet<qint64> local;
    for (const Warehouse &w : db().warehousesDao().getAll()) {
        local.insert(w.id);
    }
    std::vector<qint64> kept;
    for (qint64 id : { transfer.fromWarehouseId, transfer.toWarehouseId }) {
        if (local.contains(id) && std::find(kept.begin(), kept.end(), id) == kept.end()) {
            kept.push_back(id);
        }
    }
    Connection &c = connection();
    for (const StockTransferItem &item : items) {
        for (const auto &[warehouseId, sign] :
            { std::pair { transfer.fromWarehouseId, 1.0 }, std::pair { transfer.toWarehouseId, -1.0 } }) {
            if (std::find(kept.begin(), kept.end(), warehouseId) == kept.end()) {
                continue;
            }
            stock_on_hand::add(c, item.productId, warehouseId, item.variationId, sign * item.quantity);
        }
    }
    return kept;
}

bool StockTransfersDao::cancelLocally(qint64 id) const
{
    Connection &c = connection();
    return c.transaction([&] {
        const std::optional<StockTransfer> transfer = getTransferById(id);
        if (!transfer || transfer->status == stock_transfer_status::cancelled
            || transfer->status == stock_transfer_status::rejected) {
            return false;
        }
        const QDateTime now = QDateTime::currentDateTime();
        if (transfer->status == stock_transfer_status::approved) {
            const std::vector<StockTransferItem> items = getTransferItems(id);
            const std::vector<qint64> kept = putStockBack(*transfer, items);
            const std::optional<qint64> actor = current_actor::idOf(db());
            const QString note = QStringLiteral("Cancelled: ") + transfer->transferNumber.value_or(QString());
            for (const StockTransferItem &item : items) {
                for (const auto &[warehouseId, sign] : { std::pair { transfer->fromWarehouseId, 1.0 },
                         std::pair { transfer->toWarehouseId, -1.0 } }) {
                    if (std::find(kept.begin(), kept.end(), warehouseId) == kept.end()) {
                        continue;
                    }
                    StockMovementsCompanion movement;
                    movement.productId = item.productId;
                    movement.warehouseId = warehouseId;
                    movement.variationId = item.variationId;
                    movement.userId = actor;
                    movement.movementType = QStringLiteral("cancel");
                    movement.referenceId = QString::number(id);
                    movement.quantity = sign * item.quantity;
                    movement.direction = sign > 0 ? QStringLiteral("in") : QStringLiteral("out");
                    movement.note = note;
                    movement.createdAt = now;
                    movement.updatedAt = now;
                    db().stockMovements().insert(c, movement);
                }
            }
        }
        StockTransfersCompanion change;
        change.status = QString(stock_transfer_status::cancelled);
        change.updatedAt = now;
        return db().stockTransfers().update(c, change, QStringLiteral("id = ?"), { id }) > 0;
    });
}

bool StockTransfersDao::revertLocalApproval(qint64 id) const
{
    Connection &c = connection();
    return c.transaction([&] {
        const std::optional<StockTransfer> transfer = getTransferById(id);
        if (!transfer || transfer->status != stock_transfer_status::approved) {
            return false;
        }
        // No floor at zero: what the destination sold meanwhile stays sold, and the source
        // gets back exactly what left it.
        putStockBack(*transfer, getTransferItems(id));
        db().stockMovements().deleteWhere(c,
            QStringLiteral("reference_id = ? AND movement_type IN ('transfer_out', "
                           "'transfer_in') AND note LIKE ?"),
            { QString::number(id), QStringLiteral("Stock transfer %") });
        StockTransfersCompanion change;
        change.status = QString(stock_transfer_status::pending);
        change.approvedBy = std::nullopt;
        change.approvedAt = std::nullopt;
        change.updatedAt = QDateTime::currentDateTime();
        db().stockTransfers().update(c, change, QStringLiteral("id = ?"), { id });
        return true;
    });
}

int StockTransfersDao::deleteTransfer(qint64 id) const
{
    Connection &c = connection();
    return c.transaction([&] {
        db().stockTransferItems().deleteWhere(c, QStringLiteral("transfer_id = ?"), { id });
        return db().stockTransfers().deleteWhere(c, QStringLiteral("id = ?"), { id });
    });
}

void StockTransfersDao::replaceItems(
    qint64 transferId, const std::vector<StockTransferItemsCompanion> &items) const
{
    // A savepoint inside the revision's transaction; on its own it still keeps the lines whole.
    Connection &c = connection();
    c.transaction([&] {
        db().stockTransferItems().deleteWhere(c, QStringLiteral("transfer_id = ?"), { transferId });
        for (const StockTransferItemsCompanion &item : items) {
            db().stockTransferItems().insert(c, item);
        }
    });
}

std::optional<StockTransfer> StockTransfersDao::findRenamed(const StockTransfer &known) const
{
    auto rows = db().stockTransfers().select(connection(),
        QStringLiteral(
            "WHERE created_at = ? AND from_warehouse_id = ? AND to_warehouse_id = ? AND user_id IS ? "
            "ORDER BY id DESC LIMIT 1"),
        { FieldCodec<QDateTime>::toSql(known.createdAt), known.fromWarehouseId, known.toWarehouseId,
            FieldCodec<std::optional<qint64>>::toSql(known.userId) });
    return rows.empty() ? std::nullopt : std::optional<StockTransfer>(std::move(rows.front()));
}

StockTransfersCompanion StockTransfersDao::stamped(StockTransfersCompanion transfer) const
{
    return current_actor::stamped(db(), std::move(transfer));
}

} // namespace korvo::db
