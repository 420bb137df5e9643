#pragma once

#include "database/daos/dao.h"

namespace korvo::db {

// Data access for `stock_movements`.
class StockMovementsDao : public Dao {
public:
    using Dao::Dao;
};

} // namespace korvo::db
