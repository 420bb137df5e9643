#include "database/app_database.h"
#include "database/codecs/json_value_text.h"
#include "database/codecs/promotion_ids.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"

#include <QStringList>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace korvo::db {

namespace sync_dao_rename_cpp {

enum class Kind { Repoint, StockTwins, CustomerPrices, Deduped, PromotionIds, ProductChildren };

// One statement (or small group) of a rename. Table and column names are the program's own.
struct Step {
    Kind kind;
    const char *table = nullptr;
    const char *column = nullptr;
    const char *extra = nullptr; // Repoint: a literal condition; Deduped: the duplicate column
};

Step repoint(const char *table, const char *column, const char *condition = nullptr)
{
    return { Kind::Repoint, table, column, condition };
}
Step stockTwins(const char *column)
{
    return { Kind::StockTwins, nullptr, column };
}
Step customerPrices(const char *column)
{
    return { Kind::CustomerPrices, nullptr, column };
}
Step deduped(const char *table, const char *column, const char *duplicateColumn)
{
    return { Kind::Deduped, table, column, duplicateColumn };
}
Step promotionIds(const char *column)
{
    return { Kind::PromotionIds, nullptr, column };
}
Step productChildren()
{
    return { Kind::ProductChildren };
}

using Steps = QHash<QString, std::vector<Step>>;

// Where each kind of record is referred to by other local rows, in the order they move.
const Steps &ownSteps()
{
    static const Steps steps {
        { QStringLiteral("product"),
            { productChildren(), repoint("product_stocks", "product_id"),
                repoint("product_units", "product_id"), repoint("product_prices", "product_id"),
                repoint("product_variations", "product_id"), repoint("invoice_items", "product_id"),
                repoint("stock_movements", "product_id"), repoint("stock_transfer_items", "product_id"),
                repoint("cart", "product_id"), repoint("inventory_closing", "product_id"),
                repoint("cost_layers", "product_id"), repoint("van_load_lines", "product_id"),
                repoint("van_par_levels", "product_id"), customerPrices("product_id"),
                deduped("product_barcodes", "product_id", "code"),
                deduped("product_addon_links", "product_id", "addon_id"), promotionIds("product_ids") } },
        { QStringLiteral("product_variation"),
            { stockTwins("variation_id"), repoint("product_stocks", "variation_id"),
                repoint("invoice_items", "variation_id"), repoint("cart", "variation_id"),
                repoint("stock_movements", "variation_id"), repoint("stock_transfer_items", "variation_id"),
                repoint("inventory_closing", "variation_id"), repoint("cost_layers", "variation_id"),
                repoint("van_load_lines", "variation_id"), repoint("van_par_levels", "variation_id"),
                customerPrices("variation_id"), deduped("product_barcodes", "variation_id", "code") } },
        { QStringLiteral("customer"),
            { repoint("invoices", "customer_id"),
                repoint("receipts", "source_id", "source_type = 'customer'"),
                repoint("sales_route_customers", "customer_id"), repoint("visit_logs", "customer_id"),
                customerPrices("customer_id") } },
        { QStringLiteral("supplier"),
            { repoint("invoices", "supplier_id"),
                repoint("receipts", "source_id", "source_type = 'supplier'") } },
        { QStringLiteral("stock_transfer"), { repoint("stock_transfer_items", "transfer_id") } },
        { QStringLiteral("expense_category"), { repoint("expenses", "expense_category_id") } },
        { QStringLiteral("user"),
            { repoint("user_warehouses", "user_id"), repoint("user_cash_vaults", "user_id"),
                repoint("invoices", "user_id"), repoint("receipts", "user_id"),
                repoint("expenses", "user_id"), repoint("shifts", "user_id"),
                repoint("stock_movements", "user_id"), repoint("stock_transfers", "user_id"),
                repoint("cash_vault_transfers", "user_id"), repoint("user_activities", "user_id"),
                repoint("customers", "user_id"), repoint("suppliers", "user_id"),
                repoint("sales_routes", "user_id"), repoint("sales_routes", "rep_user_id"),
                repoint("vans", "rep_user_id"), repoint("visit_logs", "user_id") } },
        { QStringLiteral("employee"),
            { repoint("employee_advances", "employee_id"), repoint("employee_salary_payments", "employee_id"),
                repoint("employee_attendance", "employee_id") } },
        { QStringLiteral("customer_type"), { repoint("customers", "customer_type_id") } },
        { QStringLiteral("expense"), { repoint("zakat_payments", "expense_id") } },
        { QStringLiteral("category"), { promotionIds("category_ids") } },
        { QStringLiteral("role"), { repoint("role_permissions", "role_id"), repoint("users", "role_id") } },
        { QStringLiteral("shift"),
            { repoint("invoices", "shift_id"), repoint("receipts", "shift_id"),
                repoint("expenses", "shift_id") } },
        { QStringLiteral("cash_vault"),
            { repoint("invoices", "vault_id"), repoint("invoice_payments", "vault_id"),
                repoint("receipts", "vault_id"), repoint("expenses", "vault_id"),
                repoint("shifts", "cash_vault_id"), repoint("cash_vault_transfers", "from_vault_id"),
                repoint("cash_vault_transfers", "to_vault_id"), repoint("cash_vault_adjustments", "vault_id"),
                repoint("employee_advances", "vault_id"), repoint("employee_salary_payments", "vault_id"),
                repoint("user_cash_vaults", "cash_vault_id"), repoint("vans", "cash_vault_id") } },
        { QStringLiteral("receipt"),
            { repoint("visit_logs", "document_id", "action = 'receipt'"), repoint("cheques", "receipt_id"),
                repoint("cheques", "origin_receipt_id") } },
        { QStringLiteral("warehouse"), { repoint("sales_routes", "warehouse_id") } },
    };
    return steps;
}

// Catalogue and warehouse references (a record's special step before its plain repoints).
const Steps &catalogSteps()
{
    static const Steps steps {
        { QStringLiteral("category"),
            { repoint("products", "category_id"), repoint("categories", "parent_id") } },
        { QStringLiteral("warehouse"),
            { stockTwins("warehouse_id"), repoint("products", "warehouse_id"),
                repoint("product_stocks", "warehouse_id"), repoint("invoice_items", "warehouse_id"),
                repoint("stock_movements", "warehouse_id"), repoint("cart", "warehouse_id"),
                repoint("stock_transfers", "from_warehouse_id"),
                repoint("stock_transfers", "to_warehouse_id"), repoint("inventory_closing", "warehouse_id"),
                repoint("stocktakes", "warehouse_id"), repoint("user_warehouses", "warehouse_id"),
                repoint("vans", "warehouse_id"), repoint("vans", "damaged_warehouse_id"),
                repoint("vans", "home_warehouse_id"), repoint("vans", "damaged_home_warehouse_id"),
                repoint("van_loads", "from_warehouse_id"), repoint("van_loads", "to_warehouse_id") } },
        { QStringLiteral("tax"), { repoint("products", "tax_id") } },
        { QStringLiteral("unit"),
            { customerPrices("unit_id"), repoint("products", "default_unit_id"),
                repoint("products", "base_unit_id"), repoint("product_units", "unit_id"),
                repoint("product_barcodes", "unit_id"), repoint("invoice_items", "unit_id"),
                repoint("stock_transfer_items", "unit_id"), repoint("cart", "unit_id"),
                repoint("unit_conversions", "base_unit_id"),
                repoint("unit_conversions", "converted_unit_id") } },
        { QStringLiteral("price_level"),
            { repoint("product_prices", "price_level_id"), repoint("cart", "price_level_id") } },
    };
    return steps;
}

const Steps &branchOrderSteps()
{
    static const Steps steps {
        { QStringLiteral("product"), { repoint("branch_order_items", "product_id") } },
        { QStringLiteral("product_variation"), { repoint("branch_order_items", "variation_id") } },
        { QStringLiteral("customer"), { repoint("branch_orders", "customer_id") } },
        { QStringLiteral("user"), { repoint("branch_orders", "assigned_user_id") } },
        { QStringLiteral("cash_vault"), { repoint("branch_orders", "vault_id") } },
        { QStringLiteral("warehouse"),
            { repoint("branch_orders", "from_warehouse_id"), repoint("branch_orders", "to_warehouse_id") } },
        { QStringLiteral("unit"), { repoint("branch_order_items", "unit_id") } },
        { QStringLiteral("price_level"), { repoint("branch_order_items", "price_level_id") } },
    };
    return steps;
}

QString quoted(const char *identifier)
{
    return QLatin1Char('"') + QString::fromLatin1(identifier) + QLatin1Char('"');
}

void plainRepoint(Connection &c, const char *table, const char *column, const char *condition,
    const QString &oldId, const QString &newId)
{
    c.execute(QStringLiteral("UPDATE ") + quoted(table) + QStringLiteral(" SET ") + quoted(column)
            + QStringLiteral(" = ? WHERE ") + quoted(column) + QStringLiteral(" = ?")
            + (condition ? QString(QStringLiteral(" AND ") + QString::fromLatin1(condition)) : QString()),
        { newId, oldId });
}

void dropStaleStockTwins(Connection &c, const QString &column, const QString &oldId, const QString &newId)
{
    QStringList same;
    for (const QString &other :
        { QStringLiteral("product_id"), QStringLiteral("warehouse_id"), QStringLiteral("variation_id") }) {
        if (other != column) {
            same.append(QStringLiteral("mine.") + other + QStringLiteral(" = product_stocks.") + other);
        }
    }
    c.execute(QStringLiteral("DELETE FROM product_stocks WHERE ") + column
            + QStringLiteral(" = ? AND EXISTS (SELECT 1 FROM product_stocks mine WHERE mine.") + column
            + QStringLiteral(" = ? AND ") + same.join(QStringLiteral(" AND ")) + QLatin1Char(')'),
        { newId, oldId });
}

void repointCustomerPrices(Connection &c, const QString &column, const QString &oldId, const QString &newId)
{
    // On a clash of the key the local record's price replaces the copy's.
    c.execute(QStringLiteral("UPDATE OR REPLACE customer_product_prices SET ") + column
            + QStringLiteral(" = ? WHERE ") + column + QStringLiteral(" = ?"),
        { newId, oldId });
}

void repointDeduped(Connection &c, const QString &table, const QString &column,
    const QString &duplicateColumn, const QString &oldId, const QString &newId)
{
    // What both sides carry stays once, on the server copy's row.
    c.execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + column
            + QStringLiteral(" = ? AND ") + duplicateColumn + QStringLiteral(" IN (SELECT ") + duplicateColumn
            + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + column + QStringLiteral(" = ?)"),
        { oldId, newId });
    c.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column
            + QStringLiteral(" = ? WHERE ") + column + QStringLiteral(" = ?"),
        { newId, oldId });
}

void repointPromotionIds(Connection &c, const QString &column, const QString &oldId, const QString &newId)
{
    const auto rows = c.select(QStringLiteral("SELECT id, ") + column
        + QStringLiteral(" AS ids FROM promotions WHERE ") + column + QStringLiteral(" IS NOT NULL"));
    for (const ResultRow &row : rows) {
        const QString stored = row.textValue(QStringLiteral("ids"));
        const auto list = nlohmann::ordered_json::parse(stored.toStdString(), nullptr, false);
        if (list.is_discarded() || !list.is_array()) {
            continue;
        }
        const bool named = std::any_of(list.begin(), list.end(),
            [&](const nlohmann::ordered_json &id) { return !id.is_null() && jsonValueText(id) == oldId; });
        if (!named) {
            continue;
        }
        c.execute(QStringLiteral("UPDATE promotions SET ") + column + QStringLiteral(" = ? WHERE id = ?"),
            { promotion_ids::replaceId(stored, oldId, newId), row.textValue(QStringLiteral("id")) });
    }
}

void dropStaleProductChildren(Connection &c, const QString &oldId, const QString &newId)
{
    dropStaleStockTwins(c, QStringLiteral("product_id"), oldId, newId);
    // The local product's units and prices replace the copy's as a whole, when it has any.
    for (const QString &table : { QStringLiteral("product_units"), QStringLiteral("product_prices") }) {
        c.execute(QStringLiteral("DELETE FROM ") + table
                + QStringLiteral(" WHERE product_id = ? AND EXISTS (SELECT 1 FROM ") + table
                + QStringLiteral(" WHERE product_id = ?)"),
            { newId, oldId });
    }
}

void runSteps(
    Connection &c, const Steps &steps, const QString &entityType, const QString &oldId, const QString &newId)
{
    const auto found = steps.constFind(entityType);
    if (found == steps.cend()) {
        return;
    }
    for (const Step &step : *found) {
        switch (step.kind) {
        case Kind::Repoint:
            plainRepoint(c, step.table, step.column, step.extra, oldId, newId);
            break;
        case Kind::StockTwins:
            dropStaleStockTwins(c, QString::fromLatin1(step.column), oldId, newId);
            break;
        case Kind::CustomerPrices:
            repointCustomerPrices(c, QString::fromLatin1(step.column), oldId, newId);
            break;
        case Kind::Deduped:
            repointDeduped(c, QString::fromLatin1(step.table), QString::fromLatin1(step.column),
                QString::fromLatin1(step.extra), oldId, newId);
            break;
        case Kind::PromotionIds:
            repointPromotionIds(c, QString::fromLatin1(step.column), oldId, newId);
            break;
        case Kind::ProductChildren:
            dropStaleProductChildren(c, oldId, newId);
            break;
        }
    }
}

} // namespace sync_dao_rename_cpp

void SyncDao::renameRow(
    const QString &entityType, const QString &table, const QString &oldId, const QString &newId)
{
    Connection &c = connection();
    const QString name = QLatin1Char('"') + table + QLatin1Char('"');
    // A pulled copy of the server record gives way to the local record; rows that pointed at
    // the copy then point at the local record under the same id.
    c.execute(QStringLiteral("DELETE FROM ") + name + QStringLiteral(" WHERE id = ?"), { newId });
    c.execute(
        QStringLiteral("UPDATE ") + name + QStringLiteral(" SET id = ? WHERE id = ?"), { newId, oldId });
    sync_dao_rename_cpp::runSteps(c, sync_dao_rename_cpp::ownSteps(), entityType, oldId, newId);
    repointCatalogRows(entityType, oldId, newId);
    repointBranchOrders(entityType, oldId, newId);
}

void SyncDao::repointCatalogRows(const QString &entityType, const QString &oldId, const QString &newId)
{
    sync_dao_rename_cpp::runSteps(
        connection(), sync_dao_rename_cpp::catalogSteps(), entityType, oldId, newId);
}

void SyncDao::repointBranchOrders(const QString &entityType, const QString &oldId, const QString &newId)
{
    sync_dao_rename_cpp::runSteps(
        connection(), sync_dao_rename_cpp::branchOrderSteps(), entityType, oldId, newId);
}

} // namespace korvo::db
