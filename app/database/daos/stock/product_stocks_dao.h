#pragma once

#include "database/daos/dao.h"
#include "database/tables/stock_ledger.h"

#include <QHash>
#include <QList>
#include <optional>

namespace korvo::db {

// Data access for `product_stocks`: the quantity on hand per product, warehouse and variation
// (0 = the product itself). Totals are rounded to nine decimals to drop the noise of adding reals.
class ProductStocksDao : public Dao {
public:
    using Dao::Dao;

    // Sets (does not add) the quantity, snapped to the product's quantity grid; creates the
    // row when there is none. No bound: callers that must not go below zero clamp first.
    bool updateStock(qint64 productId, qint64 warehouseId, double quantity, qint64 variationId = 0);
    // Adds a signed change to what is on hand (a sale's line, an undo), never floored at zero;
    // returns the stored quantity.
    double addStock(qint64 productId, qint64 warehouseId, double change, qint64 variationId = 0);
    double getAvailableQuantity(qint64 productId, qint64 warehouseId, qint64 variationId = 0);
    // Every warehouse; with no variation, the product and all its variations together.
    double getTotalAvailableQuantity(qint64 productId, std::optional<qint64> variationId);
    QHash<qint64, double> getVariationTotals(qint64 productId, std::optional<qint64> warehouseId);
    // Products without rows are absent (read as 0).
    QHash<qint64, double> getStockTotalsForProducts(
        const QList<qint64> &productIds, std::optional<qint64> warehouseId = std::nullopt);
    std::optional<ProductStock> getByProductId(qint64 productId);
    qint64 insert(const ProductStocksCompanion &row);
    int deleteByProductId(qint64 productId);
    int deleteByVariationId(qint64 variationId);
};

} // namespace korvo::db
