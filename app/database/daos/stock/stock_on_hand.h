#pragma once

#include <QtGlobal>

namespace korvo::db {

class Connection;

// The one writer of `product_stocks.quantity`: sales, transfers, repairs and undos all set
// stock through here, so every stored quantity is snapped to the product's quantity grid the
// same way. Runs on the database worker inside the caller's block.
namespace stock_on_hand {

// What the row of the product, warehouse and variation holds; 0 when it has none.
double read(Connection &connection, qint64 productId, qint64 warehouseId, qint64 variationId);
// Sets the quantity (creating the row when there is none) and returns what was stored. No
// bound: callers that must not go below zero clamp first.
double write(
    Connection &connection, qint64 productId, qint64 warehouseId, qint64 variationId, double quantity);
// Adds a signed change to what is on hand, with no floor: stock is conserved, and what went
// below zero shows as such until a receipt settles it.
double add(Connection &connection, qint64 productId, qint64 warehouseId, qint64 variationId, double change);

} // namespace stock_on_hand
} // namespace korvo::db
