#include "router/route_definitions/route_lists.h"

// The lists of features that have not landed yet. A feature that lands removes its lines here
// and defines its lists next to its pages' wiring.
namespace korvo::router {

RouteList profile_routes::profileRoutes()
{
    return {};
}
RouteList settings_routes::settingsRoutes()
{
    return {};
}
RouteList products_routes::productsRoutes()
{
    return {};
}
RouteList units_routes::unitsRoutes()
{
    return {};
}
RouteList add_units_routes::addUnitsRoutes()
{
    return {};
}
RouteList list_category_routes::categoriesListRoutes()
{
    return {};
}
RouteList add_category_routes::addCategoryRoutes()
{
    return {};
}
RouteList prices_routes::pricesRoutes()
{
    return {};
}
RouteList taxes_routes::taxesRoutes()
{
    return {};
}
RouteList promotions_routes::promotionsRoutes()
{
    return {};
}
RouteList product_addons_routes::productAddonsRoutes()
{
    return {};
}
RouteList currencies_routes::currenciesRoutes()
{
    return {};
}
RouteList loyalty_routes::loyaltyRoutes()
{
    return {};
}
RouteList add_prices_routes::addPricesRoutes()
{
    return {};
}
RouteList add_taxes_routes::addTaxesRoutes()
{
    return {};
}
RouteList warehouse_routes::wharehousesRoutes()
{
    return {};
}
RouteList add_warehouse_routes::addWharehousesRoutes()
{
    return {};
}
RouteList customer_routes::customersRoutes()
{
    return {};
}
RouteList customer_routes::addCustomerRoutes()
{
    return {};
}
RouteList customer_routes::editCustomerRoutes()
{
    return {};
}
RouteList customer_routes::customerDetailsRoutes()
{
    return {};
}
RouteList customer_routes::customerStatementRoutes()
{
    return {};
}
RouteList customer_routes::customerTypesRoutes()
{
    return {};
}
RouteList customer_routes::customerLocationRoutes()
{
    return {};
}
RouteList migration_routes::migrationRoutes()
{
    return {};
}
RouteList supplier_routes::suppliersRoutes()
{
    return {};
}
RouteList supplier_routes::addSupplierRoutes()
{
    return {};
}
RouteList supplier_routes::supplierDetailsRoutes()
{
    return {};
}
RouteList supplier_routes::supplierStatementRoutes()
{
    return {};
}
RouteList receipt_routes::receiptsRoutes()
{
    return {};
}
RouteList receipt_routes::addReceiptRoutes()
{
    return {};
}
RouteList receipt_routes::receiptDetailsRoutes()
{
    return {};
}
RouteList expense_categories_routes::expenseCategoriesRoutes()
{
    return {};
}
RouteList add_expense_category_routes::addExpenseCategoryRoutes()
{
    return {};
}
RouteList expenses_routes::expensesRoutes()
{
    return {};
}
RouteList add_expense_routes::addExpenseRoutes()
{
    return {};
}
RouteList cash_vaults_routes::cashVaultsRoutes()
{
    return {};
}
RouteList add_cash_vaults_routes::addCashVaultsRoutes()
{
    return {};
}
RouteList employees_routes::employeesRoutes()
{
    return {};
}
RouteList sales_routes_routes::salesRoutesRoutes()
{
    return {};
}
RouteList purchase_suggestions_routes::purchaseSuggestionsRoutes()
{
    return {};
}
RouteList dashboard_shortcuts_routes::dashboardShortcutsRoutes()
{
    return {};
}
RouteList online_store_routes::onlineStoreRoutes()
{
    return {};
}
RouteList activity_log_routes::activityLogRoutes()
{
    return {};
}
RouteList users_routes::usersRoutes()
{
    return {};
}
RouteList reports_routes::reportsRoutes()
{
    return {};
}
RouteList stock_transfer_routes::stockTransferRoutes()
{
    return {};
}
RouteList stock_transfer_routes::addStockTransferRoutes()
{
    return {};
}
RouteList stock_transfer_routes::stockTransferDetailsRoutes()
{
    return {};
}
RouteList branch_order_routes::branchOrderRoutes()
{
    return {};
}
RouteList cash_vault_transfer_routes::cashVaultTransferRoutes()
{
    return {};
}
RouteList cash_vault_transfer_routes::addCashVaultTransferRoutes()
{
    return {};
}
RouteList tour_routes::tourRoutes()
{
    return {};
}
RouteList notification_routes::notificationRoutes()
{
    return {};
}
RouteList static_routes::staticRoutes()
{
    return {};
}
RouteList partners_routes::partnersRoutes()
{
    return {};
}
RouteList backup_routes::backupRoutes()
{
    return {};
}
RouteList sync_routes::syncRoutes()
{
    return {};
}
RouteList shift_routes::shiftRoutes()
{
    return {};
}
RouteList support_routes::supportRoutes()
{
    return {};
}
RouteList price_checker_routes::priceCheckerRoutes()
{
    return {};
}

} // namespace korvo::router
