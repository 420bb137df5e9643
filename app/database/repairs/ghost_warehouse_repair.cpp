#include "database/repairs/ghost_warehouse_repair.h"

#include "core/utils/number_clamp.h"
#include "database/connection/connection.h"
#include "database/daos/stock/stock_on_hand.h"

#include <QHash>
#include <QMap>

namespace korvo::db {

namespace ghost_warehouse_repair_cpp {

constexpr qint64 kGhost = 1;

// The product's own warehouse when it exists, else the first warehouse, active ones first.
QString home(const QString &productId)
{
    return QStringLiteral("COALESCE((SELECT p.warehouse_id FROM products p WHERE p.id = ") + productId
        + QStringLiteral(
            "  AND p.warehouse_id IN (SELECT id FROM warehouses)), (SELECT id FROM warehouses ORDER BY "
            "is_active DESC, id LIMIT 1))");
}

double number(const SqlValue &v)
{
    if (auto d = std::get_if<double>(&v)) {
        return *d;
    }
    if (auto i = std::get_if<qint64>(&v)) {
        return static_cast<double>(*i);
    }
    return 0.0;
}

qint64 integer(const SqlValue &v)
{
    if (auto i = std::get_if<qint64>(&v)) {
        return *i;
    }
    if (auto d = std::get_if<double>(&v)) {
        return clampToInteger<qint64>(*d);
    }
    return 0;
}

GhostWarehouseRepairResult repair(Connection &c)
{
    GhostWarehouseRepairResult result;
    using Key = QPair<qint64, qint64>; // product, variation
    QHash<Key, QMap<qint64, double>> tally; // warehouse to quantity moved there

    const auto movements = c.select(
        QStringLiteral(
            "SELECT m.id AS id, m.product_id AS product_id, m.variation_id AS variation_id, "
            "COALESCE(m.quantity, 0) AS quantity, COALESCE((SELECT o.warehouse_id FROM stock_movements o "
            "WHERE o.product_id = m.product_id AND o.variation_id = m.variation_id AND o.created_at = "
            "m.created_at AND o.id <> m.id AND o.warehouse_id <> 1 AND o.warehouse_id IN (SELECT id FROM "
            "warehouses) ORDER BY o.id LIMIT 1), ")
        + home(QStringLiteral("m.product_id"))
        + QStringLiteral(
            ") AS target FROM stock_movements m WHERE m.warehouse_id = 1 AND m.product_id IS NOT NULL"));
    for (const ResultRow &m : movements) {
        const qint64 target = integer(m.value(QStringLiteral("target")));
        const Key key { integer(m.value(QStringLiteral("product_id"))),
            integer(m.value(QStringLiteral("variation_id"))) };
        tally[key][target] += number(m.value(QStringLiteral("quantity")));
        c.execute(QStringLiteral("UPDATE stock_movements SET warehouse_id = ? WHERE id = ?"),
            { target, m.value(QStringLiteral("id")) });
    }
    result.movements = static_cast<qint64>(movements.size());

    const auto stocks
        = c.select(QStringLiteral("SELECT s.id AS id, s.product_id AS product_id, s.variation_id AS "
                                  "variation_id, s.quantity AS quantity, ")
            + home(QStringLiteral("s.product_id"))
            + QStringLiteral(" AS home, EXISTS(SELECT 1 FROM products p WHERE p.id = "
                             "s.product_id) AS product_exists FROM product_stocks s WHERE "
                             "s.warehouse_id = 1"));
    for (const ResultRow &s : stocks) {
        if (integer(s.value(QStringLiteral("product_exists"))) != 0) {
            const qint64 product = integer(s.value(QStringLiteral("product_id")));
            const qint64 variation = integer(s.value(QStringLiteral("variation_id")));
            const qint64 homeWarehouse = integer(s.value(QStringLiteral("home")));
            QMap<qint64, double> shares = tally.value(Key { product, variation });
            double moved = 0.0;
            for (double share : shares) {
                moved += share;
            }
            shares[homeWarehouse] += number(s.value(QStringLiteral("quantity"))) - moved;
            for (auto it = shares.cbegin(); it != shares.cend(); ++it) {
                // A zero share makes no row where the product had none.
                if (it.value() != 0.0) {
                    stock_on_hand::add(c, product, it.key(), variation, it.value());
                }
            }
        }
        c.execute(
            QStringLiteral("DELETE FROM product_stocks WHERE id = ?"), { s.value(QStringLiteral("id")) });
    }
    result.stocks = static_cast<qint64>(stocks.size());

    result.invoiceLines = c.execute(
        QStringLiteral(
            "UPDATE invoice_items SET warehouse_id = COALESCE((SELECT m.warehouse_id FROM stock_movements "
            "m JOIN invoices i ON i.id = invoice_items.invoice_id WHERE m.product_id = "
            "invoice_items.product_id AND m.variation_id = invoice_items.variation_id AND m.warehouse_id "
            "IN (SELECT id FROM warehouses) AND (m.reference_id = i.id OR m.created_at BETWEEN "
            "i.created_at AND i.created_at + 10) ORDER BY m.created_at, m.id LIMIT 1), ")
        + home(QStringLiteral("invoice_items.product_id"))
        + QStringLiteral(") WHERE warehouse_id = 1 AND product_id IS NOT NULL"));

    result.cartLines = c.execute(QStringLiteral("UPDATE cart SET warehouse_id = ")
        + home(QStringLiteral("cart.product_id")) + QStringLiteral(" WHERE warehouse_id = ")
        + QString::number(kGhost) + QStringLiteral(" AND product_id IS NOT NULL"));
    return result;
}

} // namespace ghost_warehouse_repair_cpp

QString GhostWarehouseRepairResult::toString() const
{
    return QStringLiteral("stocks: ") + QString::number(stocks) + QStringLiteral(", movements: ")
        + QString::number(movements) + QStringLiteral(", invoice lines: ") + QString::number(invoiceLines)
        + QStringLiteral(", cart lines: ") + QString::number(cartLines);
}

GhostWarehouseRepairResult repairGhostWarehouse(Connection &connection)
{
    // The cheap facts first: only a file with warehouses but none with id 1 needs the scans
    // for rows that name warehouse 1.
    const auto facts = connection.select(QStringLiteral("SELECT EXISTS(SELECT 1 FROM warehouses) AS has_any, "
                                                        "EXISTS(SELECT 1 FROM warehouses WHERE id = 1) AS "
                                                        "is_real"));
    if (facts.front().intValue(QStringLiteral("has_any")) == 0
        || facts.front().intValue(QStringLiteral("is_real")) != 0) {
        return {};
    }
    const SqlValue hasGhost = connection.scalar(QStringLiteral(
        "SELECT (EXISTS(SELECT 1 FROM product_stocks WHERE warehouse_id = 1)  OR EXISTS(SELECT 1 FROM "
        "stock_movements WHERE warehouse_id = 1    AND product_id IS NOT NULL)  OR EXISTS(SELECT 1 FROM "
        "invoice_items "
        "WHERE warehouse_id = 1    AND product_id IS NOT NULL)  OR EXISTS(SELECT 1 FROM cart WHERE "
        "warehouse_id = 1    "
        "AND product_id IS NOT NULL)) AS has_ghost"));
    if (std::get<qint64>(hasGhost) == 0) {
        return {};
    }
    return connection.transaction([&] { return ghost_warehouse_repair_cpp::repair(connection); });
}

} // namespace korvo::db
