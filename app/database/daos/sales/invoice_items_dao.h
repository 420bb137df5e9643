#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `invoice_items`.
class InvoiceItemsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
