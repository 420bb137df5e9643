#include "database/layer/row_json.h"
#include "database/tables/money_tables.h"

namespace korvo::db {

KORVO_TABLE_JSON(Receipt)
KORVO_TABLE_JSON(Cheque)
KORVO_TABLE_JSON(ChequeVaultMove)
KORVO_TABLE_JSON(CashVault)
KORVO_TABLE_JSON(CashVaultTransfer)
KORVO_TABLE_JSON(CashVaultAdjustment)
KORVO_TABLE_JSON(Expense)
KORVO_TABLE_JSON(ExpenseCategory)
KORVO_TABLE_JSON(Shift)

} // namespace korvo::db
