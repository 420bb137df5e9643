#pragma once

#include "database/daos/dao.h"
#include "database/tables/catalogue_products.h"

#include <QStringList>
#include <vector>

namespace korvo::db {

// Data access for `product_barcodes`: a product's extra barcodes, optionally tied to a unit
// or a variation. Rows made on this device take negative ids (`nextLocalId`).
class ProductBarcodesDao : public Dao {
public:
    using Dao::Dao;

    std::vector<ProductBarcode> getByCodes(const QStringList &codes) const;
    std::vector<ProductBarcode> getByProductId(qint64 productId) const;
    // In one transaction; a row with an existing id replaces it.
    void insertAll(const std::vector<ProductBarcodesCompanion> &barcodes) const;
    // One below the lowest negative id, or -1. Nothing is reserved: ask and insert in one
    // transaction, counting down from it for several rows.
    qint64 nextLocalId() const;
    int deleteByProductId(qint64 productId) const;
};

} // namespace korvo::db
