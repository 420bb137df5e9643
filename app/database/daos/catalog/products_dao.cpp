#include "database/daos/catalog/products_dao.h"

#include "database/app_database.h"
#include "database/daos/catalog/catalog_dao_support.h"
#include "database/daos/catalog/product_prices_dao.h"
#include "database/daos/catalog/search_tokens.h"

#include <iterator>

namespace korvo::db {

namespace support = catalog_dao_support;

std::optional<Product> ProductsDao::one(const QString &where, const QString &value) const
{
    return support::first<ProductsTable>(db().products().select(
        connection(), QString(QStringLiteral("WHERE ") + where + QStringLiteral(" LIMIT 1")), { value }));
}

std::optional<Product> ProductsDao::getById(qint64 id) const
{
    return support::first<ProductsTable>(
        db().products().select(connection(), QStringLiteral("WHERE id = ? LIMIT 1"), { id }));
}

std::optional<Product> ProductsDao::getByName(const QString &name) const
{
    return one(QStringLiteral("name = ?"), name);
}

std::optional<Product> ProductsDao::getBySku(const QString &sku) const
{
    return one(QStringLiteral("sku = ?"), sku);
}

std::optional<Product> ProductsDao::getByScalePlu(const QString &plu) const
{
    if (plu.isEmpty()) {
        return std::nullopt;
    }
    return one(QStringLiteral("scale_plu = ?"), plu);
}

std::vector<Product> ProductsDao::getByBarcodes(const QStringList &codes) const
{
    if (codes.isEmpty()) {
        return {};
    }
    return support::selectIn(connection(), db().products(), QStringLiteral("barcode"), codes);
}

std::vector<Product> ProductsDao::getAllActive() const
{
    return db().products().select(connection(), QStringLiteral("WHERE is_active = 1"));
}

std::vector<Product> ProductsDao::getAllWithStock(bool onlyActive) const
{
    return db().products().select(
        connection(), onlyActive ? QStringLiteral("WHERE is_active = 1") : QString());
}

std::optional<Product> ProductsDao::longestNamedWithBarcode() const
{
    return support::first<ProductsTable>(db().products().select(connection(),
        QStringLiteral("WHERE barcode IS NOT NULL AND NOT (barcode = '') AND name IS NOT NULL "
                       "ORDER BY LENGTH(name) DESC LIMIT 1")));
}

std::optional<ProductPrice> ProductsDao::getProductPrice(qint64 productId, qint64 priceLevelId) const
{
    return db().productPricesDao().getByProductAndPriceLevel(productId, priceLevelId);
}

qint64 ProductsDao::insert(const ProductsCompanion &cs) const
{
    return db().products().insert(connection(), cs);
}

bool ProductsDao::updateEntry(const ProductsCompanion &cs) const
{
    return support::replaceGiven(connection(), db().products(), cs);
}

int ProductsDao::updateEntryWrite(const ProductsCompanion &cs) const
{
    if (!cs.id.hasValue()) {
        return 0;
    }
    ProductsCompanion changes = cs;
    changes.id = Value<qint64>::absent();
    return db().products().update(connection(), changes, QStringLiteral("id = ?"), { cs.id.value() });
}

void ProductsDao::updatePurchasePrice(qint64 productId, double price) const
{
    connection().execute(
        QStringLiteral("UPDATE products SET purchase_price = ? WHERE id = ?"), { price, productId });
}

int ProductsDao::deleteById(qint64 id) const
{
    return db().products().deleteWhere(connection(), QStringLiteral("id = ?"), { id });
}

std::vector<Product> ProductsDao::page(const PageFilter &filter, int limit, int offset) const
{
    QStringList conditions;
    std::vector<SqlValue> args;
    if (!filter.search.isEmpty()) {
        SqlExpression match = search_tokens::allTokensLike(
            filter.search, { QStringLiteral("name"), QStringLiteral("barcode"), QStringLiteral("sku") });
        conditions << match.sql;
        std::move(match.args.begin(), match.args.end(), std::back_inserter(args));
    }
    if (filter.categoryId) {
        conditions << QStringLiteral("category_id = ?");
        args.emplace_back(*filter.categoryId);
    }
    if (filter.onlyActive) {
        conditions << QStringLiteral("is_active = 1");
    }
    if (filter.inStockAnywhere || filter.warehouseId) {
        // One qualifying stock row is enough; quantities are not summed.
        QStringList stock;
        if (filter.warehouseId) {
            stock << QStringLiteral("warehouse_id = ?");
            args.emplace_back(*filter.warehouseId);
        }
        if (filter.positiveOnly) {
            stock << QStringLiteral("quantity > 0.0");
        }
        conditions << QString(QStringLiteral("id IN (SELECT product_id FROM product_stocks")
            + (stock.isEmpty() ? QString()
                               : QString(QStringLiteral(" WHERE ") + stock.join(QStringLiteral(" AND "))))
            + QLatin1Char(')'));
    }
    QString tail;
    if (!conditions.isEmpty()) {
        tail = QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" AND ")) + QLatin1Char(' ');
    }
    tail += QStringLiteral("ORDER BY id ASC LIMIT ? OFFSET ?");
    args.emplace_back(qint64(limit));
    args.emplace_back(qint64(offset));
    return db().products().select(connection(), tail, args);
}

std::vector<Product> ProductsDao::getAllWithStockPaginated(
    int limit, int offset, bool onlyActive, bool onlyWithQuantity) const
{
    return page({ .onlyActive = onlyActive, .inStockAnywhere = onlyWithQuantity, .positiveOnly = true },
        limit, offset);
}

std::vector<Product> ProductsDao::getByCategoryWithStockPaginated(
    qint64 categoryId, int limit, int offset, bool onlyActive, bool onlyWithQuantity) const
{
    return page({ .categoryId = categoryId,
                    .onlyActive = onlyActive,
                    .inStockAnywhere = onlyWithQuantity,
                    .positiveOnly = true },
        limit, offset);
}

std::vector<Product> ProductsDao::getAllWithCatAndStockPaginated(std::optional<qint64> categoryId,
    qint64 warehouseId, int limit, int offset, bool onlyActive, bool onlyWithQuantity) const
{
    if (categoryId == 0) {
        categoryId.reset();
    }
    return page({ .categoryId = categoryId,
                    .onlyActive = onlyActive,
                    .warehouseId = warehouseId,
                    .positiveOnly = onlyWithQuantity },
        limit, offset);
}

std::vector<Product> ProductsDao::searchWithStockPaginated(
    const QString &search, int limit, int offset, bool onlyActive, bool onlyWithQuantity) const
{
    return page({ .search = search,
                    .onlyActive = onlyActive,
                    .inStockAnywhere = onlyWithQuantity,
                    .positiveOnly = true },
        limit, offset);
}

std::vector<Product> ProductsDao::searchByCategoryWithStockPaginated(const QString &search, qint64 categoryId,
    int limit, int offset, bool onlyActive, bool onlyWithQuantity) const
{
    return page({ .search = search,
                    .categoryId = categoryId,
                    .onlyActive = onlyActive,
                    .inStockAnywhere = onlyWithQuantity,
                    .positiveOnly = true },
        limit, offset);
}

std::vector<Product> ProductsDao::searchWithCatAndStockPaginated(const QString &search,
    std::optional<qint64> categoryId, qint64 warehouseId, int limit, int offset, bool onlyActive,
    bool onlyWithQuantity) const
{
    if (categoryId == 0) {
        categoryId.reset();
    }
    return page({ .search = search,
                    .categoryId = categoryId,
                    .onlyActive = onlyActive,
                    .warehouseId = warehouseId,
                    .positiveOnly = onlyWithQuantity },
        limit, offset);
}

} // namespace korvo::db
