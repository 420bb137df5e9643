#include "core/sync/delete_guard.h"

#include "core/errors/user_facing_exception.h"
#include "database/app_database.h"
#include "database/connection/connection.h"

#include <QHash>
#include <QStringList>

namespace korvo::sync {

namespace {
namespace delete_guard {

// Stock and cost layers closer to zero than this are rounding left-overs, not stock.
QHash<QString, QStringList> probeTable()
{
    return {
        { QStringLiteral("product"),
            { QStringLiteral("SELECT 1 FROM product_stocks WHERE product_id = ?1 AND (quantity > 0.00001 OR "
                             "quantity < -0.00001)"),
                QStringLiteral("SELECT 1 FROM cost_layers WHERE product_id = ?1 AND (remaining_quantity > "
                               "0.00001 OR remaining_quantity < -0.00001)") } },
        { QStringLiteral("product_variation"),
            { QStringLiteral(
                  "SELECT 1 FROM product_stocks WHERE variation_id = ?1 AND (quantity > 0.00001 OR "
                  "quantity < -0.00001)"),
                QStringLiteral("SELECT 1 FROM cost_layers WHERE variation_id = ?1 AND (remaining_quantity > "
                               "0.00001 OR remaining_quantity < -0.00001)") } },
        { QStringLiteral("unit"),
            { QStringLiteral("SELECT 1 FROM products WHERE base_unit_id = ?1 OR default_unit_id = ?1"),
                QStringLiteral("SELECT 1 FROM product_units WHERE unit_id = ?1 AND product_id IN (SELECT id "
                               "FROM products)"),
                QStringLiteral("SELECT 1 FROM invoice_items WHERE unit_id = ?1"),
                QStringLiteral("SELECT 1 FROM product_barcodes WHERE unit_id = ?1"),
                QStringLiteral(
                    "SELECT 1 FROM unit_conversions WHERE base_unit_id = ?1 OR converted_unit_id = ?1") } },
        { QStringLiteral("category"),
            { QStringLiteral("SELECT 1 FROM products WHERE category_id = ?1"),
                QStringLiteral("SELECT 1 FROM categories WHERE parent_id = ?1") } },
        { QStringLiteral("price_level"),
            { QStringLiteral("SELECT 1 FROM product_prices WHERE price_level_id = ?1") } },
        { QStringLiteral("expense_category"),
            { QStringLiteral("SELECT 1 FROM expenses WHERE expense_category_id = ?1") } },
        { QStringLiteral("tax"), { QStringLiteral("SELECT 1 FROM products WHERE tax_id = ?1") } },
        { QStringLiteral("customer_type"),
            { QStringLiteral("SELECT 1 FROM customers WHERE customer_type_id = ?1") } },
        { QStringLiteral("warehouse"),
            { QStringLiteral("SELECT 1 FROM product_stocks WHERE warehouse_id = ?1 AND quantity <> 0"),
                QStringLiteral("SELECT 1 FROM invoice_items WHERE warehouse_id = ?1"),
                QStringLiteral(
                    "SELECT 1 FROM stock_transfers WHERE from_warehouse_id = ?1 OR to_warehouse_id = ?1"),
                QStringLiteral("SELECT 1 FROM products WHERE warehouse_id = ?1"),
                QStringLiteral("SELECT 1 FROM stock_movements WHERE warehouse_id = ?1"),
                QStringLiteral("SELECT 1 FROM stocktakes WHERE warehouse_id = ?1"),
                QStringLiteral("SELECT 1 FROM inventory_closing WHERE warehouse_id = ?1") } },
        { QStringLiteral("cash_vault"),
            { QStringLiteral("SELECT 1 FROM receipts WHERE vault_id = ?1"),
                QStringLiteral("SELECT 1 FROM invoices WHERE vault_id = ?1"),
                QStringLiteral("SELECT 1 FROM invoice_payments WHERE vault_id = ?1"),
                QStringLiteral("SELECT 1 FROM expenses WHERE vault_id = ?1"),
                QStringLiteral("SELECT 1 FROM shifts WHERE cash_vault_id = ?1"),
                QStringLiteral(
                    "SELECT 1 FROM cash_vault_transfers WHERE from_vault_id = ?1 OR to_vault_id = ?1"),
                QStringLiteral("SELECT 1 FROM employee_advances WHERE vault_id = ?1"),
                QStringLiteral("SELECT 1 FROM employee_salary_payments WHERE vault_id = ?1") } },
    };
}

} // namespace delete_guard
} // namespace

DeleteGuard::DeleteGuard(db::AppDatabase &database)
    : m_db(database)
{
}

bool DeleteGuard::isReferencedIn(db::Connection &connection, const QString &kind, qint64 id)
{
    const QStringList probes = delete_guard::probeTable().value(kind);
    for (const QString &probe : probes) {
        if (!connection.select(probe + QStringLiteral(" LIMIT 1"), { id }).empty()) {
            return true;
        }
    }
    return false;
}

QCoro::Task<bool> DeleteGuard::isReferenced(QString kind, qint64 id)
{
    auto task = m_db.run([kind, id](db::Connection &c) { return isReferencedIn(c, kind, id); });
    co_return co_await std::move(task);
}

QCoro::Task<void> DeleteGuard::assertUnreferenced(QString kind, qint64 id)
{
    auto task = isReferenced(kind, id);
    if (co_await std::move(task)) {
        throw UserFacingException(kind + QStringLiteral("_in_use_cannot_delete"));
    }
}

} // namespace korvo::sync
