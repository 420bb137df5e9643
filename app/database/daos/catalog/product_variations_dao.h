#pragma once

#include "database/daos/dao.h"
#include "database/tables/catalogue_products.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace korvo::db {

// Data access for `product_variations`. Rows made on this device take negative ids
// (`nextLocalId`) until the server's copy replaces them.
class ProductVariationsDao : public Dao {
public:
    using Dao::Dao;

    std::optional<ProductVariation> getById(qint64 id) const;
    // In `sort_order`, then id.
    std::vector<ProductVariation> getByProductId(qint64 productId, bool onlyActive = false) const;
    std::vector<ProductVariation> getByBarcodes(const QStringList &codes) const;
    std::optional<ProductVariation> getBySku(const QString &sku) const;
    // The server's variation (positive id, lowest first) of the product with that name.
    std::optional<ProductVariation> findServerTwin(qint64 productId, const QString &name) const;
    // One below the lowest negative id, or -1.
    qint64 nextLocalId() const;
    // Insert, or update the given columns of the row with the same id; answers the row id.
    qint64 upsert(const ProductVariationsCompanion &cs) const;
    int deleteById(qint64 id) const;
    int deleteByProductId(qint64 productId) const;
};

} // namespace korvo::db
