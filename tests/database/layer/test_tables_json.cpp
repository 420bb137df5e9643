#include "database/layer/row_json.h"
#include "test_tables.h"

namespace korvo::db {
KORVO_TABLE_JSON(TestNote)
KORVO_TABLE_JSON(TestPrice)
KORVO_TABLE_JSON(TestSlot)
} // namespace korvo::db
