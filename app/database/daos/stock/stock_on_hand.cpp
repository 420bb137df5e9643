#include "database/daos/stock/stock_on_hand.h"

#include "database/connection/connection.h"
#include "database/daos/stock/quantity_grid.h"
#include "database/layer/field_codec.h"
#include "database/tables/stock_ledger.h"

namespace korvo::db::stock_on_hand {

namespace {
namespace stock_on_hand_cpp {

const ProductStocksTable &table()
{
    static const ProductStocksTable t;
    return t;
}

const QString kTriple = QStringLiteral("product_id = ? AND warehouse_id = ? AND variation_id = ?");

} // namespace stock_on_hand_cpp
} // namespace

double read(Connection &connection, qint64 productId, qint64 warehouseId, qint64 variationId)
{
    const SqlValue v = connection.scalar(QStringLiteral("SELECT quantity FROM product_stocks WHERE ")
            + stock_on_hand_cpp::kTriple + QStringLiteral(" LIMIT 1"),
        { productId, warehouseId, variationId });
    return isNull(v) ? 0.0 : FieldCodec<double>::fromSql(v);
}

double write(
    Connection &connection, qint64 productId, qint64 warehouseId, qint64 variationId, double quantity)
{
    const double stored = QuantityGrid::snap(quantity, QuantityGrid::scaleFor(connection, productId));
    const ProductStocksTable &stocks = stock_on_hand_cpp::table();
    const int changed = stocks.update(connection, ProductStocksCompanion { .quantity = stored },
        stock_on_hand_cpp::kTriple, { productId, warehouseId, variationId });
    if (changed == 0) {
        ProductStocksCompanion fresh = ProductStocksCompanion::insert(productId, warehouseId);
        fresh.variationId = variationId;
        fresh.quantity = stored;
        stocks.insert(connection, fresh);
    }
    return stored;
}

double add(Connection &connection, qint64 productId, qint64 warehouseId, qint64 variationId, double change)
{
    return write(connection, productId, warehouseId, variationId,
        read(connection, productId, warehouseId, variationId) + change);
}

} // namespace korvo::db::stock_on_hand
