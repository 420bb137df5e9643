#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `customers`.
class CustomersDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
