#include "database/daos/stock/stock_movements_dao.h"

#include "database/app_database.h"
#include "database/daos/money/current_actor.h"

namespace korvo::db {

qint64 StockMovementsDao::insert(const StockMovementsCompanion &movement)
{
    return db().stockMovements().insert(connection(), current_actor::stamped(db(), movement));
}

} // namespace korvo::db
