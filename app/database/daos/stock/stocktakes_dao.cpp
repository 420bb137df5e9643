#include "database/daos/stock/stocktakes_dao.h"

#include "database/app_database.h"

namespace korvo::db {

QString StocktakesDao::upsert(const StocktakesCompanion &session) const
{
    db().stocktakes().insertOrUpdate(connection(), session);
    return session.id.value();
}

std::optional<Stocktake> StocktakesDao::openDraftFor(qint64 warehouseId) const
{
    // Drafts started within one second share created_at: the later insert wins.
    auto rows = db().stocktakes().select(connection(),
        QStringLiteral("WHERE warehouse_id = ? AND status = ? ORDER BY created_at DESC, rowid DESC LIMIT 1"),
        { warehouseId, QString(stocktake_status::draft) });
    return rows.empty() ? std::nullopt : std::optional<Stocktake>(std::move(rows.front()));
}

std::optional<Stocktake> StocktakesDao::byId(const QString &id) const
{
    auto rows = db().stocktakes().select(connection(), QStringLiteral("WHERE id = ?"), { id });
    return rows.empty() ? std::nullopt : std::optional<Stocktake>(std::move(rows.front()));
}

std::vector<StocktakeWithDetails> StocktakesDao::closedSessions() const
{
    const StocktakesTable &stocktakes = db().stocktakes();
    const WarehousesTable &warehouses = db().warehouses();
    const auto rows = connection().select(QStringLiteral("SELECT ") + stocktakes.prefixedColumns()
            + QStringLiteral(", ") + warehouses.prefixedColumns()
            + QStringLiteral(
                " FROM stocktakes LEFT OUTER JOIN warehouses ON warehouses.id = stocktakes.warehouse_id "
                "WHERE stocktakes.status = ? ORDER BY stocktakes.created_at DESC"),
        { QString(stocktake_status::closed) });
    std::vector<StocktakeWithDetails> out;
    for (const ResultRow &row : rows) {
        out.push_back({ stocktakes.map(row, stocktakes.aliasedName()),
            inventory_closing_dao_detail::joinedRow(warehouses, row) });
    }
    return out;
}

std::vector<InventoryClosingWithDetails> StocktakesDao::linesOf(const QString &stocktakeId) const
{
    const InventoryClosingTable &closing = db().inventoryClosing();
    const ProductsTable &products = db().products();
    const WarehousesTable &warehouses = db().warehouses();
    const ProductVariationsTable &variations = db().productVariations();
    const auto rows = connection().select(QStringLiteral("SELECT ") + closing.prefixedColumns()
            + QStringLiteral(", ") + products.prefixedColumns() + QStringLiteral(", ")
            + warehouses.prefixedColumns() + QStringLiteral(", ") + variations.prefixedColumns()
            + QStringLiteral(
                " FROM inventory_closing LEFT OUTER JOIN products ON products.id = "
                "inventory_closing.product_id"
                " LEFT OUTER JOIN warehouses ON warehouses.id = inventory_closing.warehouse_id"
                " LEFT OUTER JOIN product_variations ON product_variations.id = "
                "inventory_closing.variation_id"
                " WHERE inventory_closing.stocktake_id = ? ORDER BY inventory_closing.amount DESC"),
        { stocktakeId });
    std::vector<InventoryClosingWithDetails> out;
    for (const ResultRow &row : rows) {
        out.push_back(
            { closing.map(row, closing.aliasedName()), inventory_closing_dao_detail::joinedRow(products, row),
                inventory_closing_dao_detail::joinedRow(warehouses, row),
                inventory_closing_dao_detail::joinedRow(variations, row) });
    }
    return out;
}

void StocktakesDao::replaceLines(
    const QString &stocktakeId, const std::vector<InventoryClosingCompanion> &lines) const
{
    Connection &c = connection();
    c.transaction([&] {
        db().inventoryClosing().deleteWhere(c, QStringLiteral("stocktake_id = ?"), { stocktakeId });
        for (const InventoryClosingCompanion &line : lines) {
            db().inventoryClosing().insert(c, line, InsertMode::Replace);
        }
    });
}

void StocktakesDao::deleteSession(const QString &stocktakeId) const
{
    Connection &c = connection();
    c.transaction([&] {
        db().inventoryClosing().deleteWhere(c, QStringLiteral("stocktake_id = ?"), { stocktakeId });
        db().stocktakes().deleteWhere(c, QStringLiteral("id = ?"), { stocktakeId });
    });
}

} // namespace korvo::db
