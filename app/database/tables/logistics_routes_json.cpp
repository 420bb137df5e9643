#include "database/layer/row_json.h"
#include "database/tables/logistics_routes.h"

namespace korvo::db {

KORVO_TABLE_JSON(SalesRoute)
KORVO_TABLE_JSON(SalesRouteCustomer)
KORVO_TABLE_JSON(VisitLog)

} // namespace korvo::db
