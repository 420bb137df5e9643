#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `customer_types`.
class CustomerTypesDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
