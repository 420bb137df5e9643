#pragma once

#include "database/daos/dao.h"
#include "database/tables/catalogue_pricing.h"
#include "database/tables/products.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace korvo::db {

// Data access for `products`: look-ups by id, name, SKU, scale PLU and barcode, the paged
// lists of the catalogue and the sale screens, and the writes on a product row. Stock rows
// only decide which products a list holds; the figures are read by the caller.
class ProductsDao : public Dao {
public:
    using Dao::Dao;

    std::optional<Product> getById(qint64 id) const;
    std::optional<Product> getByName(const QString &name) const;
    std::optional<Product> getBySku(const QString &sku) const;
    std::optional<Product> getByScalePlu(const QString &plu) const;
    std::vector<Product> getByBarcodes(const QStringList &codes) const;
    std::vector<Product> getAllActive() const;
    // Every product (active ones only by default); no stock figures despite the name.
    std::vector<Product> getAllWithStock(bool onlyActive = true) const;
    // A product with a barcode and the longest name, to fill a label preview.
    std::optional<Product> longestNamedWithBarcode() const;
    std::optional<ProductPrice> getProductPrice(qint64 productId, qint64 priceLevelId) const;

    qint64 insert(const ProductsCompanion &cs) const;
    // The row with the change set's id: given columns written, left-out columns with a
    // default reset to it, the others kept.
    bool updateEntry(const ProductsCompanion &cs) const;
    // Only the given columns, on the row with the change set's id; rows changed.
    int updateEntryWrite(const ProductsCompanion &cs) const;
    // Leaves `updated_at` alone: the costing engine calls it on every purchase.
    void updatePurchasePrice(qint64 productId, double price) const;
    // The product row only; its child rows are the caller's to delete first.
    int deleteById(qint64 id) const;

    // Pages in id order. "With quantity" means some stock row of the product (any
    // warehouse, any variation) holds more than 0.
    std::vector<Product> getAllWithStockPaginated(
        int limit, int offset, bool onlyActive = true, bool onlyWithQuantity = false) const;
    std::vector<Product> getByCategoryWithStockPaginated(qint64 categoryId, int limit, int offset,
        bool onlyActive = true, bool onlyWithQuantity = false) const;
    // Only products with a stock row in the warehouse (holding more than 0 with
    // `onlyWithQuantity`); a category of none or 0 means every category.
    std::vector<Product> getAllWithCatAndStockPaginated(std::optional<qint64> categoryId, qint64 warehouseId,
        int limit, int offset, bool onlyActive, bool onlyWithQuantity = false) const;
    // Every word of the search text must occur in the name, barcode or SKU.
    std::vector<Product> searchWithStockPaginated(const QString &search, int limit, int offset,
        bool onlyActive = true, bool onlyWithQuantity = false) const;
    std::vector<Product> searchByCategoryWithStockPaginated(const QString &search, qint64 categoryId,
        int limit, int offset, bool onlyActive = true, bool onlyWithQuantity = false) const;
    std::vector<Product> searchWithCatAndStockPaginated(const QString &search,
        std::optional<qint64> categoryId, qint64 warehouseId, int limit, int offset, bool onlyActive = true,
        bool onlyWithQuantity = false) const;

private:
    struct PageFilter {
        QString search {};
        std::optional<qint64> categoryId {};
        bool onlyActive = true;
        // Stock: none, in stock anywhere, or held in one warehouse.
        bool inStockAnywhere = false;
        std::optional<qint64> warehouseId {};
        bool positiveOnly = false;
    };
    std::vector<Product> page(const PageFilter &filter, int limit, int offset) const;
    std::optional<Product> one(const QString &where, const QString &value) const;
};

} // namespace korvo::db
