#include "database/daos/catalog/product_units_dao.h"

#include "database/app_database.h"
#include "database/daos/catalog/catalog_dao_support.h"

namespace korvo::db {

std::vector<ProductUnit> ProductUnitsDao::getByProductId(qint64 productId) const
{
    return db().productUnits().select(connection(), QStringLiteral("WHERE product_id = ?"), { productId });
}

std::vector<ProductUnit> ProductUnitsDao::getByBarcodes(const QStringList &codes) const
{
    if (codes.isEmpty()) {
        return {};
    }
    return catalog_dao_support::selectIn(connection(), db().productUnits(), QStringLiteral("barcode"), codes);
}

void ProductUnitsDao::insertAll(const std::vector<ProductUnitsCompanion> &units) const
{
    catalog_dao_support::insertAll(connection(), db().productUnits(), units);
}

int ProductUnitsDao::deleteByProductId(qint64 productId) const
{
    return db().productUnits().deleteWhere(connection(), QStringLiteral("product_id = ?"), { productId });
}

} // namespace korvo::db
