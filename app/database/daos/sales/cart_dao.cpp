#include "database/daos/sales/cart_dao.h"

#include "core/utils/rounding.h"
#include "database/app_database.h"
#include "database/daos/money/whole_table.h"

#include <QDebug>
#include <QObject>
#include <exception>

namespace korvo::db {

namespace cart_dao_cpp {

const QString kOpenLines = QStringLiteral("invoice_type = ? AND held_cart_id IS NULL");

// A joined table's row, or nothing when the left join found none (its key reads NULL).
template <typename TableT>
std::optional<typename TableT::Row> joined(const TableT &table, const ResultRow &row)
{
    const QString prefix = table.aliasedName();
    const SqlValue *key = row.find(QString(prefix + QLatin1Char('.') + table.primaryKey().front().sqlName()));
    if (!key || isNull(*key)) {
        return std::nullopt;
    }
    return table.map(row, prefix);
}

} // namespace cart_dao_cpp

std::vector<CartData> CartDao::getAll() const
{
    return db().cart().select(connection());
}

qint64 CartDao::insert(const CartCompanion &line) const
{
    return db().cart().insert(connection(), line);
}

bool CartDao::updateEntry(const CartData &line) const
{
    return db().cart().replace(connection(), line);
}

int CartDao::deleteEntry(const CartData &line) const
{
    return whole_table::deleteEntry(connection(), db().cart(), line);
}

int CartDao::clearByInvoiceType(const QString &invoiceType) const
{
    return db().cart().deleteWhere(connection(), cart_dao_cpp::kOpenLines, { invoiceType });
}

std::vector<CartData> CartDao::openLines(const QString &invoiceType) const
{
    return db().cart().select(connection(),
        QString(QStringLiteral("WHERE ") + cart_dao_cpp::kOpenLines + QStringLiteral(" ORDER BY id")),
        { invoiceType });
}

std::shared_ptr<QObject> CartDao::watchByInvoiceType(
    const QString &invoiceType, QObject *context, Listener<std::vector<CartData>> onResult) const
{
    return db().watch<std::vector<CartData>>(
        { db().cart().actualTableName() },
        [this, invoiceType](Connection &) {
            try {
                std::vector<CartData> lines = openLines(invoiceType);
                qDebug().noquote() << QStringLiteral("CartDao: Cart items for invoice type %1: %2")
                                          .arg(invoiceType)
                                          .arg(lines.size());
                return lines;
            } catch (const std::exception &e) {
                qWarning().noquote() << QStringLiteral("CartDao: Error watching cart items: %1")
                                            .arg(QString::fromUtf8(e.what()));
                throw;
            }
        },
        context, std::move(onResult));
}

std::vector<CartItemJoinResult> CartDao::getCartItemsWithPriceLevel(const QString &invoiceType) const
{
    const AppDatabase &d = db();
    const QString sql = QStringLiteral("SELECT ") + d.cart().prefixedColumns() + QStringLiteral(", ")
        + d.productPrices().prefixedColumns() + QStringLiteral(", ") + d.products().prefixedColumns()
        + QStringLiteral(", ") + d.units().prefixedColumns() + QStringLiteral(", ")
        + d.productVariations().prefixedColumns()
        + QStringLiteral(
            " FROM cart"
            " LEFT OUTER JOIN product_prices ON product_prices.price_level_id = cart.price_level_id"
            " AND product_prices.product_id = cart.product_id"
            " LEFT OUTER JOIN price_levels ON price_levels.id = cart.price_level_id"
            " LEFT OUTER JOIN products ON products.id = cart.product_id"
            " LEFT OUTER JOIN units ON units.id = cart.unit_id"
            " LEFT OUTER JOIN product_variations ON product_variations.id = cart.variation_id"
            " WHERE cart.invoice_type = ? AND cart.held_cart_id IS NULL"
            " ORDER BY cart.created_at DESC");
    std::vector<CartItemJoinResult> out;
    for (const ResultRow &row : connection().select(sql, { invoiceType })) {
        out.push_back(CartItemJoinResult {
            d.cart().map(row, d.cart().aliasedName()),
            cart_dao_cpp::joined(d.productPrices(), row),
            cart_dao_cpp::joined(d.products(), row),
            cart_dao_cpp::joined(d.units(), row),
            cart_dao_cpp::joined(d.productVariations(), row),
        });
    }
    return out;
}

std::shared_ptr<QObject> CartDao::watchCartItemsWithPriceLevel(
    const QString &invoiceType, QObject *context, Listener<std::vector<CartItemJoinResult>> onResult) const
{
    const AppDatabase &d = db();
    return db().watch<std::vector<CartItemJoinResult>>(
        { d.cart().actualTableName(), d.productPrices().actualTableName(), d.priceLevels().actualTableName(),
            d.products().actualTableName(), d.units().actualTableName(),
            d.productVariations().actualTableName() },
        [this, invoiceType](Connection &) { return getCartItemsWithPriceLevel(invoiceType); }, context,
        std::move(onResult));
}

std::vector<CartData> CartDao::productLinesInCart(qint64 productId, qint64 unitId, const QString &invoiceType,
    qint64 variationId, std::optional<double> unitPrice) const
{
    QString where = QStringLiteral("WHERE product_id = ? AND unit_id = ? AND variation_id = ? AND ")
        + cart_dao_cpp::kOpenLines;
    std::vector<SqlValue> args { productId, unitId, variationId, invoiceType };
    if (unitPrice) {
        // Prices that went through a currency conversion differ in the last bits.
        where += QStringLiteral(" AND unit_price BETWEEN ? AND ?");
        args.emplace_back(*unitPrice - 0.000001);
        args.emplace_back(*unitPrice + 0.000001);
    }
    return db().cart().select(connection(), QString(where + QStringLiteral(" ORDER BY id")), args);
}

std::optional<CartData> CartDao::getProductInCart(qint64 productId, const QString &invoiceType) const
{
    return whole_table::first(productLinesInCart(productId, 0, invoiceType));
}

double CartDao::baseQuantityInCart(qint64 productId, const QString &invoiceType, qint64 variationId) const
{
    double total = 0.0;
    const QString where
        = QStringLiteral("WHERE product_id = ? AND variation_id = ? AND ") + cart_dao_cpp::kOpenLines;
    for (const CartData &line :
        db().cart().select(connection(), where, { productId, variationId, invoiceType })) {
        total += line.quantity * line.conversionFactor.value_or(1.0);
    }
    return total;
}

int CartDao::mergeQuantityAndPrice(qint64 lineId, double quantity, double unitPrice,
    std::optional<double> actualCostPrice, Value<double> sellingPrice) const
{
    CartCompanion cs;
    cs.quantity = quantity;
    cs.unitPrice = unitPrice;
    cs.totalPrice = roundMoney(quantity * unitPrice);
    if (actualCostPrice) {
        cs.actualCostPrice = *actualCostPrice;
    }
    cs.sellingPrice = std::move(sellingPrice);
    return db().cart().update(connection(), cs, QStringLiteral("id = ?"), { lineId });
}

int CartDao::updateQuantity(qint64 lineId, double quantity, double totalPrice) const
{
    CartCompanion cs;
    cs.quantity = quantity;
    cs.totalPrice = totalPrice;
    return db().cart().update(connection(), cs, QStringLiteral("id = ?"), { lineId });
}

int CartDao::updateAddonsAndNote(qint64 lineId, const std::optional<QString> &addons,
    std::optional<double> addonsUnitCost, std::optional<double> addonsUnitTotal,
    const std::optional<QString> &note) const
{
    CartCompanion cs;
    cs.addons = addons;
    cs.addonsUnitCost = addonsUnitCost;
    cs.addonsUnitTotal = addonsUnitTotal;
    cs.note = note;
    return db().cart().update(connection(), cs, QStringLiteral("id = ?"), { lineId });
}

int CartDao::holdActive(const QString &invoiceType, const QString &heldCartId, const QDateTime &heldAt) const
{
    CartCompanion cs;
    cs.heldCartId = heldCartId;
    cs.heldAt = heldAt;
    return db().cart().update(connection(), cs, cart_dao_cpp::kOpenLines, { invoiceType });
}

std::vector<CartData> CartDao::heldLines(const QString &invoiceType) const
{
    return db().cart().select(connection(),
        QStringLiteral("WHERE held_cart_id IS NOT NULL AND invoice_type = ? ORDER BY held_at DESC, id"),
        { invoiceType });
}

std::shared_ptr<QObject> CartDao::watchHeld(
    const QString &invoiceType, QObject *context, Listener<std::vector<CartData>> onResult) const
{
    return db().watch<std::vector<CartData>>(
        { db().cart().actualTableName() },
        [this, invoiceType](Connection &) { return heldLines(invoiceType); }, context, std::move(onResult));
}

void CartDao::restoreHeld(
    const QString &heldCartId, const QDateTime &heldAt, const QString &newHeldCartId) const
{
    connection().transaction([&] {
        const std::vector<CartData> first = db().cart().select(
            connection(), QStringLiteral("WHERE held_cart_id = ? LIMIT 1"), { heldCartId });
        if (first.empty()) {
            return;
        }
        holdActive(first.front().invoiceType, newHeldCartId, heldAt);
        CartCompanion reopen;
        reopen.heldCartId = std::nullopt;
        reopen.heldAt = std::nullopt;
        db().cart().update(connection(), reopen, QStringLiteral("held_cart_id = ?"), { heldCartId });
    });
}

int CartDao::deleteHeld(const QString &heldCartId) const
{
    return db().cart().deleteWhere(connection(), QStringLiteral("held_cart_id = ?"), { heldCartId });
}

int CartDao::countHeld() const
{
    const SqlValue n = connection().scalar(QStringLiteral("SELECT COUNT(DISTINCT held_cart_id) FROM cart"));
    return static_cast<int>(FieldCodec<qint64>::fromSql(n));
}

} // namespace korvo::db
