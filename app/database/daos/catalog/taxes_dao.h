#pragma once

#include "database/daos/catalog/catalog_table_dao.h"
#include "database/tables/catalogue_products.h"

namespace korvo::db {

// Data access for `taxes`, tax rates.
class TaxesDao : public CatalogTableDao<TaxesTable> {
public:
    using CatalogTableDao::CatalogTableDao;

    std::vector<Taxe> getAllActive() const { return rows(QStringLiteral("WHERE is_active = 1")); }
    std::optional<Taxe> getById(qint64 id) const { return rowById(id); }

protected:
    const TaxesTable &table() const override;
};

} // namespace korvo::db
