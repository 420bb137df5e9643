#include "database/layer/row_json.h"
#include "database/tables/logistics_vans.h"

namespace korvo::db {

KORVO_TABLE_JSON(Van)
KORVO_TABLE_JSON(VanParLevel)
KORVO_TABLE_JSON(VanDay)
KORVO_TABLE_JSON(VanLoad)
KORVO_TABLE_JSON(VanLoadLine)
KORVO_TABLE_JSON(CashHandover)
KORVO_TABLE_JSON(CustodyEntry)

} // namespace korvo::db
