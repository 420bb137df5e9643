#pragma once

#include "database/tables/stock_costing.h"

namespace korvo::db::cost_layer_order {

// A layer is open while more than this remains; an uncovered layer waits to be covered while
// its remaining quantity is below the negative of it.
inline constexpr double openThreshold = 0.00001;

inline bool isOpen(const CostLayer &layer)
{
    return layer.remainingQuantity > openThreshold;
}
inline bool awaitsCover(const CostLayer &layer)
{
    return layer.remainingQuantity < -openThreshold;
}

// The order in which open layers are drawn: layers with an expiry date first, earliest expiry
// first, then by `received_seq`, then `received_at`, then `id`. The ORDER BY text and the
// comparison agree.
inline constexpr QLatin1StringView drawingOrderSql {
    "(expiry_date IS NULL), expiry_date, received_seq, received_at, id"
};
bool drawsBefore(const CostLayer &a, const CostLayer &b);

} // namespace korvo::db::cost_layer_order
