#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `price_levels`.
class PriceLevelsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
