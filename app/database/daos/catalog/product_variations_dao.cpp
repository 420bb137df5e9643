#include "database/daos/catalog/product_variations_dao.h"

#include "database/app_database.h"
#include "database/daos/catalog/catalog_dao_support.h"

namespace korvo::db {

std::optional<ProductVariation> ProductVariationsDao::getById(qint64 id) const
{
    return catalog_dao_support::first<ProductVariationsTable>(
        db().productVariations().select(connection(), QStringLiteral("WHERE id = ?"), { id }));
}

std::vector<ProductVariation> ProductVariationsDao::getByProductId(qint64 productId, bool onlyActive) const
{
    return db().productVariations().select(connection(),
        onlyActive ? QStringLiteral("WHERE product_id = ? AND is_active = 1 "
                                    "ORDER BY sort_order ASC, id ASC")
                   : QStringLiteral("WHERE product_id = ? ORDER BY sort_order ASC, id ASC"),
        { productId });
}

std::vector<ProductVariation> ProductVariationsDao::getByBarcodes(const QStringList &codes) const
{
    if (codes.isEmpty()) {
        return {};
    }
    return catalog_dao_support::selectIn(
        connection(), db().productVariations(), QStringLiteral("barcode"), codes);
}

std::optional<ProductVariation> ProductVariationsDao::getBySku(const QString &sku) const
{
    return catalog_dao_support::first<ProductVariationsTable>(
        db().productVariations().select(connection(), QStringLiteral("WHERE sku = ? LIMIT 1"), { sku }));
}

std::optional<ProductVariation> ProductVariationsDao::findServerTwin(
    qint64 productId, const QString &name) const
{
    return catalog_dao_support::first<ProductVariationsTable>(db().productVariations().select(connection(),
        QStringLiteral("WHERE product_id = ? AND name = ? AND id > 0 ORDER BY id ASC LIMIT 1"),
        { productId, name }));
}

qint64 ProductVariationsDao::nextLocalId() const
{
    return catalog_dao_support::nextNegativeId(
        connection(), QStringLiteral("SELECT MIN(id) AS min_id FROM product_variations"));
}

qint64 ProductVariationsDao::upsert(const ProductVariationsCompanion &cs) const
{
    return catalog_dao_support::upsert(connection(), db().productVariations(), cs);
}

int ProductVariationsDao::deleteById(qint64 id) const
{
    return db().productVariations().deleteWhere(connection(), QStringLiteral("id = ?"), { id });
}

int ProductVariationsDao::deleteByProductId(qint64 productId) const
{
    return db().productVariations().deleteWhere(
        connection(), QStringLiteral("product_id = ?"), { productId });
}

} // namespace korvo::db
