#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `cart`.
class CartDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
