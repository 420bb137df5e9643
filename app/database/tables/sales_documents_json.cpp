#include "database/layer/row_json.h"
#include "database/tables/sales_documents.h"

namespace korvo::db {

KORVO_TABLE_JSON(Invoice)
KORVO_TABLE_JSON(InvoiceItem)
KORVO_TABLE_JSON(InvoicePayment)
KORVO_TABLE_JSON(CartData)
KORVO_TABLE_JSON(LoyaltyTransaction)

} // namespace korvo::db
