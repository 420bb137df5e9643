#include "database/daos/sales/invoice_items_dao.h"

#include "database/app_database.h"

namespace korvo::db {

const InvoiceItemsTable &InvoiceItemsDao::invoiceItems() const
{
    return db().invoiceItems();
}

} // namespace korvo::db
