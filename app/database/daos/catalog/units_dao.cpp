#include "database/daos/catalog/units_dao.h"

#include "database/daos/catalog/catalog_table_dao_impl.h"

namespace korvo::db {

template class CatalogTableDao<UnitsTable>;

const UnitsTable &UnitsDao::table() const
{
    return db().units();
}

} // namespace korvo::db
