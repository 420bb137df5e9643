#pragma once

#include "database/daos/dao.h"
#include "database/tables/catalogue_products.h"

#include <QStringList>
#include <vector>

namespace korvo::db {

// Data access for `product_units`: the packing units of a product, each with its barcode
// and conversion factor. The product editor rewrites them whole (delete, then insert).
class ProductUnitsDao : public Dao {
public:
    using Dao::Dao;

    std::vector<ProductUnit> getByProductId(qint64 productId) const;
    std::vector<ProductUnit> getByBarcodes(const QStringList &codes) const;
    // Plain inserts in one transaction: a clash fails the whole list.
    void insertAll(const std::vector<ProductUnitsCompanion> &units) const;
    int deleteByProductId(qint64 productId) const;
};

} // namespace korvo::db
