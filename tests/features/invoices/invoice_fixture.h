#pragma once

#include "database/costing/costing_environments.h"
#include "database/daos/stock/stock_fixture.h"
#include "features/invoices/data/models/cart_item_model.h"

namespace korvo::test {

// A database with the rows invoice tests share: units 5 (box) and 6 (piece), products with a
// box of 12, vaults 7 and 8, customer 20 and supplier 30.
class InvoiceFixture : public StockFixture {
protected:
    static constexpr qint64 Box = 5;
    static constexpr qint64 Till = 7;
    static constexpr qint64 Safe = 8;
    static constexpr qint64 Customer = 20;
    static constexpr qint64 Supplier = 30;

    InvoiceFixture() { seedInvoiceRows(); }

    // The shared rows; tests that switch to a second database seed it again.
    void seedInvoiceRows()
    {
        sql(QStringLiteral("INSERT INTO units (id, name) VALUES (5, 'Box'), (6, 'Piece')"));
        sql(QStringLiteral("INSERT INTO warehouses (id, name) VALUES (1, 'Main'), (2, 'Back')"));
        sql(QStringLiteral("INSERT INTO cash_vaults (id, name, current_balance, currency) VALUES "
                           "(7, 'Till', 1000, ''), (8, 'Safe', 500, '')"));
        sql(QStringLiteral("INSERT INTO customers (id, name, balance) VALUES (20, 'Salma', 10)"));
        sql(QStringLiteral("INSERT INTO suppliers (id, name, balance) VALUES (30, 'Nour', 0)"));
    }

    // A product whose box holds `boxOf` base units.
    void addBoxedProduct(qint64 id, double purchasePrice, std::optional<double> boxOf = 12.0)
    {
        addProduct(id, purchasePrice);
        sql(QStringLiteral(
                "INSERT INTO product_units (product_id, unit_id, conversion_factor) VALUES (?, ?, ?)"),
            { id, Box, boxOf ? db::SqlValue(*boxOf) : db::SqlValue() });
    }

    db::Product productRow(qint64 id)
    {
        return *inDb([id](db::AppDatabase &d) { return d.productsDao().getById(id); });
    }

    CartItemModel line(qint64 productId, double quantity, double unitPrice, bool boxed = false)
    {
        CartItemModel l;
        l.product = productRow(productId);
        l.quantity = quantity;
        l.unitPrice = unitPrice;
        l.totalPrice = quantity * unitPrice;
        if (boxed) {
            db::Unit unit;
            unit.id = Box;
            unit.name = QStringLiteral("Box");
            l.unit = unit;
        }
        return l;
    }

    double stock(qint64 product, qint64 warehouse = 1, qint64 variation = 0)
    {
        return inDb([&](db::AppDatabase &d) {
            return d.productStocksDao().getAvailableQuantity(product, warehouse, variation);
        });
    }
    double real(const QString &statement, const std::vector<db::SqlValue> &args = {})
    {
        const db::SqlValue v = scalar(statement, args);
        if (const double *d = std::get_if<double>(&v)) {
            return *d;
        }
        if (const qint64 *i = std::get_if<qint64>(&v)) {
            return double(*i);
        }
        return std::nan("");
    }
    double vault(qint64 id)
    {
        return real(QStringLiteral("SELECT current_balance FROM cash_vaults WHERE id = ?"), { id });
    }
    double customerBalance() { return real(QStringLiteral("SELECT balance FROM customers WHERE id = 20")); }
    double supplierBalance() { return real(QStringLiteral("SELECT balance FROM suppliers WHERE id = 30")); }
    qint64 count(const QString &table)
    {
        return std::get<qint64>(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table));
    }
};

} // namespace korvo::test
