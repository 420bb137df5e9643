#include "database/layer/row_json.h"
#include "database/tables/people_parties.h"

namespace korvo::db {

KORVO_TABLE_JSON(Customer)
KORVO_TABLE_JSON(CustomerType)
KORVO_TABLE_JSON(Supplier)

} // namespace korvo::db
