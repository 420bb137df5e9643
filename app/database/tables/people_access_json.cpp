#include "database/layer/row_json.h"
#include "database/tables/people_access.h"

namespace korvo::db {

KORVO_TABLE_JSON(UserWarehouse)
KORVO_TABLE_JSON(UserCashVault)
KORVO_TABLE_JSON(UserActivity)

} // namespace korvo::db
