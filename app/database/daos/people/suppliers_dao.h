#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `suppliers`.
class SuppliersDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
