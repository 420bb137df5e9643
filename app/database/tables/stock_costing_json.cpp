#include "database/layer/row_json.h"
#include "database/tables/stock_costing.h"

namespace korvo::db {

KORVO_TABLE_JSON(CostLayer)
KORVO_TABLE_JSON(CostLayerConsumption)
KORVO_TABLE_JSON(CostVariance)

} // namespace korvo::db
