#include "database/daos/catalog/taxes_dao.h"

#include "database/daos/catalog/catalog_table_dao_impl.h"

namespace korvo::db {

template class CatalogTableDao<TaxesTable>;

const TaxesTable &TaxesDao::table() const
{
    return db().taxes();
}

} // namespace korvo::db
