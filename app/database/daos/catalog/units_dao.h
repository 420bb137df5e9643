#pragma once

#include "database/daos/catalog/catalog_table_dao.h"
#include "database/tables/catalogue_products.h"

namespace korvo::db {

// Data access for `units`, units of measure.
class UnitsDao : public CatalogTableDao<UnitsTable> {
public:
    using CatalogTableDao::CatalogTableDao;

    std::vector<Unit> getAll() const { return rows(); }
    std::optional<Unit> getById(qint64 id) const { return rowById(id); }

protected:
    const UnitsTable &table() const override;
};

} // namespace korvo::db
