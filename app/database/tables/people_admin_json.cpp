#include "database/layer/row_json.h"
#include "database/tables/people_admin.h"

namespace korvo::db {

KORVO_TABLE_JSON(CompanySetting)
KORVO_TABLE_JSON(Notification)
KORVO_TABLE_JSON(AiConversationsCacheData)
KORVO_TABLE_JSON(DailyTarget)

} // namespace korvo::db
