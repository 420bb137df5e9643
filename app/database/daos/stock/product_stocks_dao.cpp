#include "database/daos/stock/product_stocks_dao.h"

#include "core/utils/rounding.h"
#include "database/app_database.h"
#include "database/daos/stock/stock_on_hand.h"
#include "database/layer/field_codec.h"

namespace korvo::db {

bool ProductStocksDao::updateStock(qint64 productId, qint64 warehouseId, double quantity, qint64 variationId)
{
    stock_on_hand::write(connection(), productId, warehouseId, variationId, quantity);
    return true;
}

double ProductStocksDao::addStock(qint64 productId, qint64 warehouseId, double change, qint64 variationId)
{
    return stock_on_hand::add(connection(), productId, warehouseId, variationId, change);
}

double ProductStocksDao::getAvailableQuantity(qint64 productId, qint64 warehouseId, qint64 variationId)
{
    return stock_on_hand::read(connection(), productId, warehouseId, variationId);
}

double ProductStocksDao::getTotalAvailableQuantity(qint64 productId, std::optional<qint64> variationId)
{
    const auto rows = variationId
        ? db().productStocks().select(connection(),
            QStringLiteral("WHERE product_id = ? AND variation_id = ?"), { productId, *variationId })
        : db().productStocks().select(connection(), QStringLiteral("WHERE product_id = ?"), { productId });
    double total = 0.0;
    for (const ProductStock &row : rows) {
        total += row.quantity;
    }
    return roundQuantity(total);
}

QHash<qint64, double> ProductStocksDao::getVariationTotals(
    qint64 productId, std::optional<qint64> warehouseId)
{
    QString sql = QStringLiteral("SELECT variation_id, COALESCE(SUM(quantity), 0.0) AS total FROM "
                                 "product_stocks WHERE product_id = ? ");
    std::vector<SqlValue> args { productId };
    if (warehouseId) {
        sql += QStringLiteral("AND warehouse_id = ?");
        args.emplace_back(*warehouseId);
    }
    sql += QStringLiteral(" GROUP BY variation_id");
    QHash<qint64, double> out;
    for (const ResultRow &row : connection().select(sql, args)) {
        out.insert(row.intValue(QStringLiteral("variation_id")),
            roundQuantity(FieldCodec<double>::fromSql(row.value(QStringLiteral("total")))));
    }
    return out;
}

QHash<qint64, double> ProductStocksDao::getStockTotalsForProducts(
    const QList<qint64> &productIds, std::optional<qint64> warehouseId)
{
    QHash<qint64, double> out;
    if (productIds.isEmpty()) {
        return out;
    }
    QString marks;
    std::vector<SqlValue> args;
    args.reserve(static_cast<size_t>(productIds.size()) + 1);
    for (qint64 id : productIds) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        args.emplace_back(id);
    }
    QString sql
        = QStringLiteral("SELECT product_id, COALESCE(SUM(quantity), 0.0) AS total FROM product_stocks "
                         "WHERE product_id IN (")
        + marks + QStringLiteral(") ");
    if (warehouseId) {
        sql += QStringLiteral("AND warehouse_id = ? ");
        args.emplace_back(*warehouseId);
    }
    sql += QStringLiteral("GROUP BY product_id");
    for (const ResultRow &row : connection().select(sql, args)) {
        out.insert(row.intValue(QStringLiteral("product_id")),
            roundQuantity(FieldCodec<double>::fromSql(row.value(QStringLiteral("total")))));
    }
    return out;
}

std::optional<ProductStock> ProductStocksDao::getByProductId(qint64 productId)
{
    auto rows = db().productStocks().select(
        connection(), QStringLiteral("WHERE product_id = ? LIMIT 1"), { productId });
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

qint64 ProductStocksDao::insert(const ProductStocksCompanion &row)
{
    return db().productStocks().insert(connection(), row);
}

int ProductStocksDao::deleteByProductId(qint64 productId)
{
    return db().productStocks().deleteWhere(connection(), QStringLiteral("product_id = ?"), { productId });
}

int ProductStocksDao::deleteByVariationId(qint64 variationId)
{
    // 0 names the plain product, whose rows this must never touch.
    if (variationId == 0) {
        return 0;
    }
    return db().productStocks().deleteWhere(
        connection(), QStringLiteral("variation_id = ?"), { variationId });
}

} // namespace korvo::db
