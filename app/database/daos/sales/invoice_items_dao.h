#pragma once

#include "database/daos/dao.h"
#include "database/tables/sales_documents.h"

namespace korvo::db {

// Data access for `invoice_items`: the invoice service writes an invoice's lines through this
// table object inside its own save and update transactions.
class InvoiceItemsDao : public Dao {
public:
    using Dao::Dao;

    const InvoiceItemsTable &invoiceItems() const;
};

} // namespace korvo::db
