#include "core/sync/pull/pull_key_table.h"

namespace korvo::sync {

namespace {
namespace pull_key_table_cpp {

using std::chrono::seconds;
constexpr seconds k5min { 300 };
constexpr seconds k10min { 600 };
constexpr seconds k15min { 900 };
constexpr seconds k30min { 1800 };
constexpr seconds k1h { 3600 };
constexpr seconds k4h { 14400 };
constexpr seconds k6h { 21600 };

PullKeySpec row(const char *key, const char *path, seconds maxAge, const char *guard, WatermarkRule rule,
    const char *label, PullServiceKind service, int pageSize = 200, SinceRule since = SinceRule::watermark)
{
    return PullKeySpec { QString::fromLatin1(key), QString::fromLatin1(path), maxAge,
        QString::fromLatin1(guard), rule, QString::fromLatin1(label), pageSize, since, service };
}

std::vector<PullKeySpec> build()
{
    using enum WatermarkRule;
    constexpr PullServiceKind m = PullServiceKind::masterData;
    constexpr PullServiceKind t = PullServiceKind::transactional;
    return {
        row("categories", "/categories", k6h, "category", guard, "categories", m),
        row("units", "/units", k6h, "unit", guard, "units", m),
        row("taxes", "/taxes", k6h, "tax", guard, "taxes", m),
        row("warehouses", "/warehouses", k1h, "warehouse", guard, "warehouses", m),
        row("price_levels", "/price-levels", k4h, "price_level", guard, "price levels", m),
        row("cash_vaults", "/cash-vaults", k1h, "cash_vault", guardAndHolds, "cash vaults", m),
        row("customer_types", "/customer-types", k6h, "customer_type", guard, "customer types", m),
        row("expense_categories", "/expense-categories", k6h, "expense_category", guard, "expense categories",
            m),
        row("suppliers", "/suppliers", k30min, "supplier", guardAndHolds, "suppliers", m),
        row("products", "/products", k30min, "product", guard, "products", m),
        row("product_variations", "/product-variations", k30min, "product_variation", guard,
            "product variations", m),
        row("cost_layers", "/cost-layers", k30min, "", mark, "cost layers", m, 1000),
        row("cost_variances", "/cost-variances", k30min, "", mark, "cost variances", m, 1000),
        row("cheques", "/cheques", k15min, "", mark, "cheques", m, 500),
        row("customers", "/customers", k30min, "customer", guardAndHolds, "customers", m),
        row("customer_product_prices", "/customer-product-prices", k30min, "", mark,
            "customer product prices", m),
        row("unsynced_parties", "", k6h, "", serverClockNow, "", m),
        row("users", "/users", k1h, "user", mark, "users", m, 200, SinceRule::never),
        row("roles", "/roles", k1h, "role", mark, "roles", m, 200, SinceRule::rewound),
        row("notifications", "/notifications", k15min, "", mark, "notifications", m),
        row("employees", "/employees", k1h, "employee", guard, "employees", m),
        row("shifts", "/shifts", k5min, "shift", guard, "shifts", t),
        row("expenses", "/expenses", k30min, "expense", guard, "expenses", t),
        row("receipts", "/receipts", k30min, "receipt", guard, "receipts", t),
        row("invoices", "/invoices", k30min, "invoice", guard, "invoices", t),
        row("stock_transfers", "/stock-transfers", k30min, "stock_transfer", guard, "stock transfers", t),
        row("inventory_closing", "/inventory-closing", k30min, "", mark, "inventory closings", t),
        row("stocktakes", "/stocktakes", k30min, "stocktake", guard, "stocktakes", t),
        row("employee_advances", "/employee-advances", k30min, "employee_advance", guard, "employee advances",
            t),
        row("employee_salary_payments", "/employee-salary-payments", k30min, "employee_salary_payment", guard,
            "employee salary payments", t),
        row("employee_attendance", "/employee-attendance", k30min, "employee_attendance", guard,
            "employee attendance", t),
        row("cash_vault_adjustments", "/cash-vault-adjustments", k10min, "", mark, "cash vault adjustments",
            t),
        row("cash_vault_transfers", "/cash-vault-transfers", k10min, "cash_vault_transfer", guard,
            "cash vault transfers", t),
        row("zakat_periods", "/zakat-periods", k6h, "zakat_period", guard, "zakat periods", t),
        row("zakat_adjustments", "/zakat-adjustments", k6h, "zakat_adjustment", guard, "zakat adjustments",
            t),
        row("zakat_payments", "/zakat-payments", k6h, "zakat_payment", guard, "zakat payments", t),
    };
}

} // namespace pull_key_table_cpp
} // namespace

const std::vector<PullKeySpec> &pullKeyTable()
{
    static const std::vector<PullKeySpec> table = pull_key_table_cpp::build();
    return table;
}

const PullKeySpec *pullKeySpec(const QString &key)
{
    for (const PullKeySpec &spec : pullKeyTable()) {
        if (spec.key == key) {
            return &spec;
        }
    }
    return nullptr;
}

} // namespace korvo::sync
