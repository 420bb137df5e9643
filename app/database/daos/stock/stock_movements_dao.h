#pragma once

#include "database/daos/dao.h"
#include "database/tables/stock_ledger.h"

namespace korvo::db {

// Data access for `stock_movements`, the ledger lines that explain each change of stock.
class StockMovementsDao : public Dao {
public:
    using Dao::Dao;

    // A movement whose user is left absent is stamped with the database's acting user (or none); a
    // user the caller set, null included, is kept.
    qint64 insert(const StockMovementsCompanion &movement);
};

} // namespace korvo::db
