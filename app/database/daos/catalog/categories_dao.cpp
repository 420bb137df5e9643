#include "database/daos/catalog/categories_dao.h"

#include "database/daos/catalog/catalog_table_dao_impl.h"

namespace korvo::db {

template class CatalogTableDao<CategoriesTable>;

const CategoriesTable &CategoriesDao::table() const
{
    return db().categories();
}

} // namespace korvo::db
