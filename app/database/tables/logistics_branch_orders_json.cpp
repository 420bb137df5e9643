#include "database/layer/row_json.h"
#include "database/tables/logistics_branch_orders.h"

namespace korvo::db {

KORVO_TABLE_JSON(BranchOrder)
KORVO_TABLE_JSON(BranchOrderItem)

} // namespace korvo::db
