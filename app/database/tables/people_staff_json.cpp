#include "database/layer/row_json.h"
#include "database/tables/people_staff.h"

namespace korvo::db {

KORVO_TABLE_JSON(Employee)
KORVO_TABLE_JSON(EmployeeAdvance)
KORVO_TABLE_JSON(EmployeeAttendanceData)
KORVO_TABLE_JSON(EmployeeSalaryPayment)

} // namespace korvo::db
