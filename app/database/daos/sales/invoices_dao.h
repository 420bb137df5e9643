#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `invoices`.
class InvoicesDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
