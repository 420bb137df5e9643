#include "database/daos/sync/sync_dao_support.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace korvo::db::sync_support {

namespace {
namespace sync_dao_support_cpp {

// Entity types whose records live in a local table keyed by `id`.
constexpr std::array<std::pair<const char *, const char *>, 29> kEntityTables { {
    { "customer", "customers" },
    { "supplier", "suppliers" },
    { "cash_vault", "cash_vaults" },
    { "expense", "expenses" },
    { "receipt", "receipts" },
    { "invoice", "invoices" },
    { "stock_transfer", "stock_transfers" },
    { "branch_order", "branch_orders" },
    { "warehouse", "warehouses" },
    { "sales_route", "sales_routes" },
    { "visit_log", "visit_logs" },
    { "category", "categories" },
    { "unit", "units" },
    { "tax", "taxes" },
    { "price_level", "price_levels" },
    { "expense_category", "expense_categories" },
    { "product", "products" },
    { "product_variation", "product_variations" },
    { "role", "roles" },
    { "inventory_closing", "inventory_closing" },
    { "stocktake", "stocktakes" },
    { "shift", "shifts" },
    { "user", "users" },
    { "employee", "employees" },
    { "employee_advance", "employee_advances" },
    { "employee_salary_payment", "employee_salary_payments" },
    { "employee_attendance", "employee_attendance" },
    { "customer_type", "customer_types" },
    { "cash_vault_transfer", "cash_vault_transfers" },
} };

} // namespace sync_dao_support_cpp
} // namespace

std::optional<QString> entityTableName(const QString &entityType)
{
    for (const auto &[entity, table] : sync_dao_support_cpp::kEntityTables) {
        if (entityType == QLatin1String(entity)) {
            return QString::fromLatin1(table);
        }
    }
    return std::nullopt;
}

std::optional<nlohmann::ordered_json> decodeObject(const QString &payload)
{
    auto json = nlohmann::ordered_json::parse(payload.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return std::nullopt;
    }
    return json;
}

nlohmann::ordered_json decodeMap(const QString &payload)
{
    auto object = decodeObject(payload);
    return object ? std::move(*object) : nlohmann::ordered_json::object();
}

} // namespace korvo::db::sync_support
