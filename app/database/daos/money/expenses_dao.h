#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `expenses`.
class ExpensesDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
