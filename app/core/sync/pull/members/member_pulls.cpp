#include "core/sync/pull/members/members.h"

namespace korvo::sync {

// One line per pulled list: a key of the key table and its member pull. A key without a line
// is not registered with the runner.
MemberPulls standardMemberPulls()
{
    MemberPulls pulls;
    pulls.add(QStringLiteral("categories"), members::categories());
    pulls.add(QStringLiteral("units"), members::units());
    pulls.add(QStringLiteral("taxes"), members::taxes());
    pulls.add(QStringLiteral("warehouses"), members::warehouses());
    pulls.add(QStringLiteral("price_levels"), members::priceLevels());
    pulls.add(QStringLiteral("cash_vaults"), members::cashVaults());
    pulls.add(QStringLiteral("customer_types"), members::customerTypes());
    pulls.add(QStringLiteral("expense_categories"), members::expenseCategories());
    pulls.add(QStringLiteral("suppliers"), members::suppliers());
    pulls.add(QStringLiteral("customers"), members::customers());
    pulls.add(QStringLiteral("users"), members::users());
    pulls.add(QStringLiteral("roles"), members::roles());
    pulls.add(QStringLiteral("notifications"), members::notifications());
    pulls.add(QStringLiteral("employees"), members::employees());
    pulls.add(QStringLiteral("employee_advances"), members::employeeAdvances());
    pulls.add(QStringLiteral("employee_salary_payments"), members::employeeSalaryPayments());
    pulls.add(QStringLiteral("employee_attendance"), members::employeeAttendance());

    pulls.add(QStringLiteral("invoices"), members::invoices());
    pulls.add(QStringLiteral("receipts"), members::receipts());
    pulls.add(QStringLiteral("expenses"), members::expenses());
    pulls.add(QStringLiteral("shifts"), members::shifts());
    pulls.add(QStringLiteral("stock_transfers"), members::stockTransfers());
    pulls.add(QStringLiteral("inventory_closing"), members::inventoryClosing());
    pulls.add(QStringLiteral("stocktakes"), members::stocktakes());
    pulls.add(QStringLiteral("cash_vault_adjustments"), members::cashVaultAdjustments());
    pulls.add(QStringLiteral("cash_vault_transfers"), members::cashVaultTransfers());
    pulls.add(QStringLiteral("zakat_periods"), members::zakatPeriods());
    pulls.add(QStringLiteral("zakat_adjustments"), members::zakatAdjustments());
    pulls.add(QStringLiteral("zakat_payments"), members::zakatPayments());

    // Catalogue pulls.
    pulls.add(QStringLiteral("customer_product_prices"), members::customerProductPrices());
    pulls.add(QStringLiteral("cheques"), members::cheques());
    pulls.add(QStringLiteral("cost_layers"), members::costLayers());
    pulls.add(QStringLiteral("cost_variances"), members::costVariances());
    pulls.add(QStringLiteral("products"), members::products());
    pulls.add(QStringLiteral("product_variations"), members::productVariations());
    return pulls;
}

} // namespace korvo::sync
