#pragma once

#include "database/layer/index_def.h"
#include "database/layer/table_macros.h"

#include <QLatin1StringView>

namespace korvo::db {

// The header of a move of goods between two warehouses. Lines are in `stock_transfer_items`;
// writers keep the two together (lines deleted first, moved along when the header's id changes).
#define KORVO_STOCK_TRANSFERS_COLUMNS(X)                                                                     \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(transferNumber, "transfer_number", Text, Nullable, .maxLen(50))                                        \
    X(fromWarehouseId, "from_warehouse_id", Integer, NotNull, .references("REFERENCES warehouses (id)"))     \
    X(toWarehouseId, "to_warehouse_id", Integer, NotNull, .references("REFERENCES warehouses (id)"))         \
    X(transferDate, "transfer_date", DateTime, NotNull, .defaultNow())                                       \
    X(status, "status", Text, NotNull, .defaultSql("'pending'").maxLen(20))                                  \
    X(note, "note", Text, Nullable)                                                                          \
    X(totalItems, "total_items", Real, NotNull, .defaultSql("0.0"))                                          \
    X(approvedBy, "approved_by", Integer, Nullable, .references("REFERENCES users (id)"))                    \
    X(approvedAt, "approved_at", DateTime, Nullable)                                                         \
    X(createdAt, "created_at", DateTime, NotNull, .defaultNow())                                             \
    X(updatedAt, "updated_at", DateTime, NotNull, .defaultNow())

KORVO_TABLE(StockTransfersTable, StockTransfer, StockTransfersCompanion, "stock_transfers",
    KORVO_STOCK_TRANSFERS_COLUMNS)

// Values of `stock_transfers.status`; "completed" comes only from the server and reads like "approved".
namespace stock_transfer_status {
inline constexpr QLatin1StringView pending { "pending" };
inline constexpr QLatin1StringView approved { "approved" };
inline constexpr QLatin1StringView rejected { "rejected" };
inline constexpr QLatin1StringView cancelled { "cancelled" };
inline constexpr QLatin1StringView completed { "completed" };
} // namespace stock_transfer_status

// One line of a transfer: the quantity in base units, and the unit it was entered in.
#define KORVO_STOCK_TRANSFER_ITEMS_COLUMNS(X)                                                                \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(transferId, "transfer_id", Integer, NotNull, .references("REFERENCES stock_transfers (id)"))           \
    X(productId, "product_id", Integer, NotNull, .references("REFERENCES products (id)"))                    \
    X(variationId, "variation_id", Integer, NotNull, .defaultSql("0"))                                       \
    X(unitId, "unit_id", Integer, Nullable)                                                                  \
    X(conversionFactor, "conversion_factor", Real, Nullable)                                                 \
    X(quantity, "quantity", Real, NotNull)                                                                   \
    X(unitCost, "unit_cost", Real, NotNull, .defaultSql("0.0"))                                              \
    X(totalCost, "total_cost", Real, NotNull, .defaultSql("0.0"))                                            \
    X(note, "note", Text, Nullable)                                                                          \
    X(createdAt, "created_at", DateTime, NotNull, .defaultNow())                                             \
    X(updatedAt, "updated_at", DateTime, NotNull, .defaultNow())

KORVO_TABLE(StockTransferItemsTable, StockTransferItem, StockTransferItemsCompanion, "stock_transfer_items",
    KORVO_STOCK_TRANSFER_ITEMS_COLUMNS)

KORVO_INDEX(idxStockTransferItemsProduct, "idx_stock_transfer_items_product",
    "CREATE INDEX idx_stock_transfer_items_product ON stock_transfer_items (product_id)")

// One stock count session of one warehouse: a draft while counting, closed with its totals.
// `net_difference` is money (increase amount minus decrease amount), not a quantity.
#define KORVO_STOCKTAKES_COLUMNS(X)                                                                          \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(warehouseId, "warehouse_id", Integer, NotNull, .references("REFERENCES warehouses (id)"))              \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(note, "note", Text, Nullable)                                                                          \
    X(status, "status", Text, NotNull, .defaultSql("'draft'").maxLen(20))                                    \
    X(countedItems, "counted_items", Integer, NotNull, .defaultSql("0"))                                     \
    X(increaseQuantity, "increase_quantity", Real, NotNull, .defaultSql("0.0"))                              \
    X(increaseAmount, "increase_amount", Real, NotNull, .defaultSql("0.0"))                                  \
    X(decreaseQuantity, "decrease_quantity", Real, NotNull, .defaultSql("0.0"))                              \
    X(decreaseAmount, "decrease_amount", Real, NotNull, .defaultSql("0.0"))                                  \
    X(netDifference, "net_difference", Real, NotNull, .defaultSql("0.0"))                                    \
    X(closedAt, "closed_at", DateTime, Nullable)                                                             \
    X(createdAt, "created_at", DateTime, NotNull, .defaultNow())                                             \
    X(updatedAt, "updated_at", DateTime, NotNull, .defaultNow())

KORVO_TABLE(StocktakesTable, Stocktake, StocktakesCompanion, "stocktakes", KORVO_STOCKTAKES_COLUMNS, "id")

namespace stocktake_status {
inline constexpr QLatin1StringView draft { "draft" };
inline constexpr QLatin1StringView closed { "closed" };
} // namespace stocktake_status

// One stock adjustment of one product in one warehouse: a posted stocktake line, or an
// adjustment on its own when `stocktake_id` is empty. `amount` is a magnitude; `type` says
// "in" (surplus) or "out" (shortage). `stocktake_id` links by value only.
#define KORVO_INVENTORY_CLOSING_COLUMNS(X)                                                                   \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(productId, "product_id", Integer, NotNull, .references("REFERENCES products (id)"))                    \
    X(variationId, "variation_id", Integer, NotNull, .defaultSql("0"))                                       \
    X(oldQuantity, "old_quantity", Real, NotNull)                                                            \
    X(newQuantity, "new_quantity", Real, NotNull)                                                            \
    X(difference, "difference", Real, NotNull)                                                               \
    X(type, "type", Text, NotNull)                                                                           \
    X(amount, "amount", Real, NotNull)                                                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(warehouseId, "warehouse_id", Integer, NotNull, .references("REFERENCES warehouses (id)"))              \
    X(stocktakeId, "stocktake_id", Text, Nullable, .maxLen(36))                                              \
    X(note, "note", Text, Nullable)                                                                          \
    X(createdAt, "created_at", DateTime, NotNull, .defaultNow())                                             \
    X(updatedAt, "updated_at", DateTime, Nullable, .defaultNow())

KORVO_TABLE(InventoryClosingTable, InventoryClosingData, InventoryClosingCompanion, "inventory_closing",
    KORVO_INVENTORY_CLOSING_COLUMNS)

KORVO_INDEX(idxInventoryClosingProduct, "idx_inventory_closing_product",
    "CREATE INDEX idx_inventory_closing_product ON inventory_closing (product_id)")

} // namespace korvo::db
