#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `invoice_payments`.
class InvoicePaymentsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
