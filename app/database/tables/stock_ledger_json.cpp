#include "database/layer/row_json.h"
#include "database/tables/stock_ledger.h"

namespace korvo::db {

KORVO_TABLE_JSON(StockMovement)
KORVO_TABLE_JSON(ProductStock)

} // namespace korvo::db
