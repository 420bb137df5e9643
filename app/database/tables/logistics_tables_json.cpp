#include "database/layer/row_json.h"
#include "database/tables/logistics_branch_orders.h"
#include "database/tables/logistics_routes.h"
#include "database/tables/logistics_vans.h"

namespace korvo::db {

KORVO_TABLE_JSON(Van)
KORVO_TABLE_JSON(VanParLevel)
KORVO_TABLE_JSON(VanDay)
KORVO_TABLE_JSON(VanLoad)
KORVO_TABLE_JSON(VanLoadLine)
KORVO_TABLE_JSON(CashHandover)
KORVO_TABLE_JSON(CustodyEntry)
KORVO_TABLE_JSON(SalesRoute)
KORVO_TABLE_JSON(SalesRouteCustomer)
KORVO_TABLE_JSON(VisitLog)
KORVO_TABLE_JSON(BranchOrder)
KORVO_TABLE_JSON(BranchOrderItem)

} // namespace korvo::db
