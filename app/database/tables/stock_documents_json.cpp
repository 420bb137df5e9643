#include "database/layer/row_json.h"
#include "database/tables/stock_documents.h"

namespace korvo::db {

KORVO_TABLE_JSON(StockTransfer)
KORVO_TABLE_JSON(StockTransferItem)
KORVO_TABLE_JSON(Stocktake)
KORVO_TABLE_JSON(InventoryClosingData)

} // namespace korvo::db
