#pragma once

#include "database/daos/catalog/catalog_table_dao.h"
#include "database/tables/catalogue_products.h"

namespace korvo::db {

// Data access for `categories`, the category tree.
class CategoriesDao : public CatalogTableDao<CategoriesTable> {
public:
    using CatalogTableDao::CatalogTableDao;

    std::vector<Category> getAll() const { return rows(); }

protected:
    const CategoriesTable &table() const override;
};

} // namespace korvo::db
