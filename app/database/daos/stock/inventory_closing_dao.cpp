#include "database/daos/stock/inventory_closing_dao.h"

#include "database/app_database.h"

#include <cmath>

namespace korvo::db {

namespace inventory_closing_dao_detail {

// Adjustments outside stocktakes, in the period and (when given) the warehouse.
QString periodCondition(std::optional<qint64> warehouseId, std::vector<SqlValue> &args,
    const QDateTime &start, const QDateTime &end)
{
    args.push_back(FieldCodec<QDateTime>::toSql(start));
    args.push_back(FieldCodec<QDateTime>::toSql(end));
    QString where
        = QStringLiteral("inventory_closing.stocktake_id IS NULL AND inventory_closing.created_at >= ? AND "
                         "inventory_closing.created_at <= ?");
    if (warehouseId) {
        where += QStringLiteral(" AND inventory_closing.warehouse_id = ?");
        args.emplace_back(*warehouseId);
    }
    return where;
}

} // namespace inventory_closing_dao_detail

qint64 InventoryClosingDao::recordInventoryAdjustment(const InventoryClosingCompanion &adjustment) const
{
    return db().inventoryClosing().insert(connection(), adjustment);
}

InventoryClosingSummary InventoryClosingDao::getInventoryClosingSummary(
    const QDateTime &start, const QDateTime &end, std::optional<qint64> warehouseId) const
{
    std::vector<SqlValue> args;
    const QString where = inventory_closing_dao_detail::periodCondition(warehouseId, args, start, end);
    InventoryClosingSummary summary;
    for (const InventoryClosingData &row :
        db().inventoryClosing().select(connection(), QStringLiteral("WHERE ") + where, args)) {
        if (row.type == QLatin1String("in")) {
            summary.totalIncreaseQuantity += row.difference;
            summary.totalIncreaseAmount += row.amount;
        } else {
            summary.totalDecreaseQuantity += std::abs(row.difference);
            summary.totalDecreaseAmount += row.amount;
        }
    }
    summary.netDifference = summary.totalIncreaseAmount - summary.totalDecreaseAmount;
    return summary;
}

std::vector<InventoryClosingWithDetails> InventoryClosingDao::getInventoryClosingWithDetails(
    const QDateTime &start, const QDateTime &end, std::optional<qint64> warehouseId) const
{
    const InventoryClosingTable &closing = db().inventoryClosing();
    const ProductsTable &products = db().products();
    const WarehousesTable &warehouses = db().warehouses();
    std::vector<SqlValue> args;
    const QString where = inventory_closing_dao_detail::periodCondition(warehouseId, args, start, end);
    const auto rows
        = connection().select(QStringLiteral("SELECT ") + closing.prefixedColumns() + QStringLiteral(", ")
                + products.prefixedColumns() + QStringLiteral(", ") + warehouses.prefixedColumns()
                + QStringLiteral(
                    " FROM inventory_closing LEFT OUTER JOIN products ON products.id = "
                    "inventory_closing.product_id"
                    " LEFT OUTER JOIN warehouses ON warehouses.id = inventory_closing.warehouse_id WHERE ")
                + where + QStringLiteral(" ORDER BY inventory_closing.created_at DESC"),
            args);
    std::vector<InventoryClosingWithDetails> out;
    for (const ResultRow &row : rows) {
        out.push_back(
            { closing.map(row, closing.aliasedName()), inventory_closing_dao_detail::joinedRow(products, row),
                inventory_closing_dao_detail::joinedRow(warehouses, row), std::nullopt });
    }
    return out;
}

} // namespace korvo::db
