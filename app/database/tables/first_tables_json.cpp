#include "database/layer/row_json.h"
#include "database/tables/products.h"
#include "database/tables/users.h"
#include "database/tables/warehouses.h"

namespace korvo::db {

KORVO_TABLE_JSON(Product)
KORVO_TABLE_JSON(Warehouse)
KORVO_TABLE_JSON(User)
KORVO_TABLE_JSON(Role)
KORVO_TABLE_JSON(RolePermission)

} // namespace korvo::db
