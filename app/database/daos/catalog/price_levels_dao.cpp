#include "database/daos/catalog/price_levels_dao.h"

#include "database/daos/catalog/catalog_table_dao_impl.h"

namespace korvo::db {

template class CatalogTableDao<PriceLevelsTable>;

const PriceLevelsTable &PriceLevelsDao::table() const
{
    return db().priceLevels();
}

} // namespace korvo::db
