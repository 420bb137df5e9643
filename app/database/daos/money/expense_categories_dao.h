#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `expense_categories`.
class ExpenseCategoriesDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
