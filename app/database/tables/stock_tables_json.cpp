#include "database/layer/row_json.h"
#include "database/tables/stock_costing.h"
#include "database/tables/stock_documents.h"
#include "database/tables/stock_ledger.h"

namespace korvo::db {

KORVO_TABLE_JSON(StockMovement)
KORVO_TABLE_JSON(ProductStock)
KORVO_TABLE_JSON(CostLayer)
KORVO_TABLE_JSON(CostLayerConsumption)
KORVO_TABLE_JSON(CostVariance)
KORVO_TABLE_JSON(StockTransfer)
KORVO_TABLE_JSON(StockTransferItem)
KORVO_TABLE_JSON(Stocktake)
KORVO_TABLE_JSON(InventoryClosingData)

} // namespace korvo::db
