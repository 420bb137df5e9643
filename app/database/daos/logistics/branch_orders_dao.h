#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `branch_orders`.
class BranchOrdersDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
