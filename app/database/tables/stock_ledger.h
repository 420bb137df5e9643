#pragma once

#include "database/layer/index_def.h"
#include "database/layer/table_macros.h"

#include <QLatin1StringView>

namespace korvo::db {

// The stock ledger: one row per change of one product's (or variation's) stock in one
// warehouse. Local only; variation 0 is the product itself. Quantities carry their sign
// ("in" positive, "out" negative), except stocktake adjustments, which store the size.
#define KORVO_STOCK_MOVEMENTS_COLUMNS(X)                                                                     \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(productId, "product_id", Integer, Nullable, .references("REFERENCES products (id)"))                   \
    X(warehouseId, "warehouse_id", Integer, Nullable, .references("REFERENCES warehouses (id)"))             \
    X(variationId, "variation_id", Integer, NotNull, .defaultSql("0"))                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(movementType, "movement_type", Text, Nullable, .maxLen(32))                                            \
    X(referenceId, "reference_id", Text, Nullable, .maxLen(36))                                              \
    X(quantity, "quantity", Real, Nullable)                                                                  \
    X(unitCost, "unit_cost", Real, Nullable)                                                                 \
    X(totalCost, "total_cost", Real, Nullable)                                                               \
    X(direction, "direction", Text, Nullable, .maxLen(5))                                                    \
    X(note, "note", Text, Nullable)                                                                          \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(StockMovementsTable, StockMovement, StockMovementsCompanion, "stock_movements",
    KORVO_STOCK_MOVEMENTS_COLUMNS)

KORVO_INDEX(idxStockMovementsProduct, "idx_stock_movements_product",
    "CREATE INDEX idx_stock_movements_product ON stock_movements (product_id)")

// Values of `stock_movements.movement_type`, `direction` and the note markers readers select on.
namespace stock_movement {
inline constexpr QLatin1StringView sale { "sale" };
inline constexpr QLatin1StringView saleReturn { "sale_return" };
inline constexpr QLatin1StringView purchase { "purchase" };
inline constexpr QLatin1StringView purchaseReturn { "purchase_return" };
inline constexpr QLatin1StringView addition { "addition" };
inline constexpr QLatin1StringView deduction { "deduction" };
inline constexpr QLatin1StringView saleCancel { "sale_cancel" };
inline constexpr QLatin1StringView saleReturnCancel { "sale_return_cancel" };
inline constexpr QLatin1StringView purchaseCancel { "purchase_cancel" };
inline constexpr QLatin1StringView purchaseReturnCancel { "purchase_return_cancel" };
inline constexpr QLatin1StringView transferOut { "transfer_out" };
inline constexpr QLatin1StringView transferIn { "transfer_in" };
inline constexpr QLatin1StringView cancel { "cancel" };
inline constexpr QLatin1StringView adjustment { "adjustment" };

inline constexpr QLatin1StringView in { "in" };
inline constexpr QLatin1StringView out { "out" };

// Quick stock receiving writes exactly this note; the product ledger selects by it.
inline constexpr QLatin1StringView stockReceivedNote { "Stock received" };
} // namespace stock_movement

// The quantity on hand of one product (or variation) in one warehouse. The triple
// (product, warehouse, variation) is the row's identity; the unique index holds it.
#define KORVO_PRODUCT_STOCKS_COLUMNS(X)                                                                      \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(productId, "product_id", Integer, NotNull, .references("REFERENCES products (id)"))                    \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(warehouseId, "warehouse_id", Integer, NotNull, .references("REFERENCES warehouses (id)"))              \
    X(variationId, "variation_id", Integer, NotNull, .defaultSql("0"))                                       \
    X(quantity, "quantity", Real, NotNull, .defaultSql("0.0"))                                               \
    X(updatedAt, "updated_at", DateTime, NotNull, .defaultNow())

KORVO_TABLE(
    ProductStocksTable, ProductStock, ProductStocksCompanion, "product_stocks", KORVO_PRODUCT_STOCKS_COLUMNS)

KORVO_INDEX(uqStockProductWhVar, "uq_stock_product_wh_var",
    "CREATE UNIQUE INDEX uq_stock_product_wh_var ON product_stocks (product_id, warehouse_id, variation_id)")

} // namespace korvo::db
