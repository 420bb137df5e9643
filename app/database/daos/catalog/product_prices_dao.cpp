#include "database/daos/catalog/product_prices_dao.h"

#include "database/app_database.h"
#include "database/daos/catalog/catalog_dao_support.h"

#include <QObject>

namespace korvo::db {

std::vector<ProductPrice> ProductPricesDao::getByProductId(qint64 productId) const
{
    return db().productPrices().select(connection(), QStringLiteral("WHERE product_id = ?"), { productId });
}

std::optional<ProductPrice> ProductPricesDao::getByProductAndPriceLevel(
    qint64 productId, qint64 priceLevelId) const
{
    return catalog_dao_support::first<ProductPricesTable>(db().productPrices().select(connection(),
        QStringLiteral("WHERE product_id = ? AND price_level_id = ? LIMIT 1"), { productId, priceLevelId }));
}

void ProductPricesDao::insertAll(const std::vector<ProductPricesCompanion> &prices) const
{
    catalog_dao_support::insertAll(connection(), db().productPrices(), prices);
}

int ProductPricesDao::deleteByProductId(qint64 productId) const
{
    return db().productPrices().deleteWhere(connection(), QStringLiteral("product_id = ?"), { productId });
}

FirstPriceMap ProductPricesDao::firstPrices(Connection &c) const
{
    // Rows come in product order and, within a product, in row id order: the first one of
    // each product wins.
    Statement st = c.prepare(QStringLiteral(
        "SELECT pp.product_id AS product_id, pp.price AS price, pl.name AS level_name FROM product_prices pp "
        "INNER JOIN price_levels pl ON pl.id = pp.price_level_id "
        "WHERE pp.product_id IS NOT NULL AND pp.price > 0 ORDER BY pp.product_id, pp.id"));
    FirstPriceMap out;
    while (st.step()) {
        const qint64 productId = FieldCodec<qint64>::read(st.handle(), 0);
        if (out.count(productId) > 0) {
            continue;
        }
        FirstPrice first;
        first.price = FieldCodec<double>::read(st.handle(), 1);
        if (sqlite3_column_type(st.handle(), 2) != SQLITE_NULL) {
            first.levelName = FieldCodec<QString>::read(st.handle(), 2).trimmed();
        }
        out.emplace(productId, std::move(first));
    }
    return out;
}

std::shared_ptr<QObject> ProductPricesDao::watchFirstPrices(
    QObject *context, std::function<void(FirstPriceMap)> onResult) const
{
    return db().watch<FirstPriceMap>(
        { QStringLiteral("product_prices"), QStringLiteral("price_levels") },
        [this](Connection &c) { return firstPrices(c); }, context, std::move(onResult));
}

} // namespace korvo::db
