#include "database/layer/row_json.h"
#include "database/tables/people_access.h"
#include "database/tables/people_admin.h"
#include "database/tables/people_parties.h"
#include "database/tables/people_staff.h"

namespace korvo::db {

KORVO_TABLE_JSON(UserWarehouse)
KORVO_TABLE_JSON(UserCashVault)
KORVO_TABLE_JSON(UserActivity)
KORVO_TABLE_JSON(Customer)
KORVO_TABLE_JSON(CustomerType)
KORVO_TABLE_JSON(Supplier)
KORVO_TABLE_JSON(Employee)
KORVO_TABLE_JSON(EmployeeAdvance)
KORVO_TABLE_JSON(EmployeeAttendanceData)
KORVO_TABLE_JSON(EmployeeSalaryPayment)
KORVO_TABLE_JSON(CompanySetting)
KORVO_TABLE_JSON(Notification)
KORVO_TABLE_JSON(AiConversationsCacheData)
KORVO_TABLE_JSON(DailyTarget)

} // namespace korvo::db
