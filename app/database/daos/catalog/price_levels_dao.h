#pragma once

#include "database/daos/catalog/catalog_table_dao.h"
#include "database/tables/catalogue_pricing.h"

namespace korvo::db {

// Data access for `price_levels`, named price lists.
class PriceLevelsDao : public CatalogTableDao<PriceLevelsTable> {
public:
    using CatalogTableDao::CatalogTableDao;

    std::vector<PriceLevel> getAll() const { return rows(); }

protected:
    const PriceLevelsTable &table() const override;
};

} // namespace korvo::db
