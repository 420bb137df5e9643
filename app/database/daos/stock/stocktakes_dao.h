#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `stocktakes`.
class StocktakesDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
