#include "database/layer/row_json.h"
#include "database/tables/money_zakat.h"

namespace korvo::db {

KORVO_TABLE_JSON(ZakatPeriod)
KORVO_TABLE_JSON(ZakatAdjustment)
KORVO_TABLE_JSON(ZakatPayment)

} // namespace korvo::db
