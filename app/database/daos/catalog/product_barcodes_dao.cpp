#include "database/daos/catalog/product_barcodes_dao.h"

#include "database/app_database.h"
#include "database/daos/catalog/catalog_dao_support.h"

namespace korvo::db {

std::vector<ProductBarcode> ProductBarcodesDao::getByCodes(const QStringList &codes) const
{
    if (codes.isEmpty()) {
        return {};
    }
    return catalog_dao_support::selectIn(connection(), db().productBarcodes(), QStringLiteral("code"), codes);
}

std::vector<ProductBarcode> ProductBarcodesDao::getByProductId(qint64 productId) const
{
    return db().productBarcodes().select(connection(), QStringLiteral("WHERE product_id = ?"), { productId });
}

void ProductBarcodesDao::insertAll(const std::vector<ProductBarcodesCompanion> &barcodes) const
{
    catalog_dao_support::insertAll(connection(), db().productBarcodes(), barcodes, InsertMode::Replace);
}

qint64 ProductBarcodesDao::nextLocalId() const
{
    return catalog_dao_support::nextNegativeId(
        connection(), QStringLiteral("SELECT MIN(id) AS min_id FROM product_barcodes"));
}

int ProductBarcodesDao::deleteByProductId(qint64 productId) const
{
    return db().productBarcodes().deleteWhere(connection(), QStringLiteral("product_id = ?"), { productId });
}

} // namespace korvo::db
