#include "database/daos/catalog/products_dao.h"

#include "database/app_database.h"
#include "database/daos/catalog/catalog_dao_support.h"
#include "database/daos/catalog/product_prices_dao.h"
#include "database/daos/catalog/search_tokens.h"
#include "database/search_index.h"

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
    // With a word of three characters or more, the trigram index's candidates drive the page
    // in id order and the page stops at its limit; the LIKE conditions still decide every row.
    QString candidates = filter.search.isEmpty() || !db().memory<SearchIndexState>().products
        ? QString()
        : search_index::candidatesQuery(search_tokens::searchTokens(filter.search));
    if (!candidates.isEmpty() && !search_index::caughtUp(connection(), search_index::products())) {
        candidates.clear();
    }
    const bool narrowed = !candidates.isEmpty();
    QStringList conditions;
    std::vector<SqlValue> args;
    if (narrowed) {
        conditions << QStringLiteral("perf_products MATCH ?");
        args.emplace_back(candidates);
    }
    if (!filter.search.isEmpty()) {
        SqlExpression match = search_tokens::allTokensLike(filter.search,
            { QStringLiteral("products.name"), QStringLiteral("products.barcode"),
                QStringLiteral("products.sku") });
        conditions << match.sql;
        std::move(match.args.begin(), match.args.end(), std::back_inserter(args));
    }
    if (filter.categoryId) {
        conditions << QStringLiteral("products.category_id = ?");
        args.emplace_back(*filter.categoryId);
    }
    if (filter.onlyActive) {
        conditions << QStringLiteral("products.is_active = 1");
    }
    if (filter.inStockAnywhere || filter.warehouseId) {
        // One qualifying stock row is enough; quantities are not summed. Asked per product
        // through the stock key, so a page never reads the whole stock table.
        QString stock
            = QStringLiteral("EXISTS (SELECT 1 FROM product_stocks s WHERE s.product_id = products.id");
        if (filter.warehouseId) {
            stock += QStringLiteral(" AND s.warehouse_id = ?");
            args.emplace_back(*filter.warehouseId);
        }
        if (filter.positiveOnly) {
            stock += QStringLiteral(" AND s.quantity > 0.0");
        }
        conditions << stock + QLatin1Char(')');
    }
    QString sql = narrowed
        ? QStringLiteral(
            "SELECT products.* FROM perf_products CROSS JOIN products ON products.id = perf_products.rowid ")
        : QStringLiteral("SELECT * FROM products ");
    if (!conditions.isEmpty()) {
        sql += QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" AND ")) + QLatin1Char(' ');
    }
    sql += narrowed ? QStringLiteral("ORDER BY perf_products.rowid ASC LIMIT ? OFFSET ?")
                    : QStringLiteral("ORDER BY products.id ASC LIMIT ? OFFSET ?");
    args.emplace_back(qint64(limit));
    args.emplace_back(qint64(offset));
    Statement statement = connection().prepare(sql);
    statement.bindAll(args);
    return db().products().readAll(statement);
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
