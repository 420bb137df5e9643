#pragma once

#include "router/route.h"

// Every route list of the router, one function each, grouped by the file that feature keeps
// them in. A list whose feature has not landed is empty (empty_route_lists.cpp): its paths end
// on the router's error page until the feature defines the list in a file of its own.
namespace korvo::router {

namespace auth_routes {
RouteList authRoutes();
} // namespace auth_routes
namespace splash_routes {
RouteList splashRoutes();
} // namespace splash_routes
namespace onboarding_routes {
RouteList onboardingRoutes();
} // namespace onboarding_routes
namespace profile_routes {
RouteList profileRoutes();
} // namespace profile_routes
namespace settings_routes {
RouteList settingsRoutes();
} // namespace settings_routes
namespace main_routes {
RouteList mainRoutes();
} // namespace main_routes
namespace products_routes {
RouteList productsRoutes();
} // namespace products_routes
namespace units_routes {
RouteList unitsRoutes();
} // namespace units_routes
namespace add_units_routes {
RouteList addUnitsRoutes();
} // namespace add_units_routes
namespace list_category_routes {
RouteList categoriesListRoutes();
} // namespace list_category_routes
namespace add_category_routes {
RouteList addCategoryRoutes();
} // namespace add_category_routes
namespace prices_routes {
RouteList pricesRoutes();
} // namespace prices_routes
namespace taxes_routes {
RouteList taxesRoutes();
} // namespace taxes_routes
namespace promotions_routes {
RouteList promotionsRoutes();
} // namespace promotions_routes
namespace product_addons_routes {
RouteList productAddonsRoutes();
} // namespace product_addons_routes
namespace currencies_routes {
RouteList currenciesRoutes();
} // namespace currencies_routes
namespace loyalty_routes {
RouteList loyaltyRoutes();
} // namespace loyalty_routes
namespace add_prices_routes {
RouteList addPricesRoutes();
} // namespace add_prices_routes
namespace add_taxes_routes {
RouteList addTaxesRoutes();
} // namespace add_taxes_routes
namespace warehouse_routes {
RouteList wharehousesRoutes();
} // namespace warehouse_routes
namespace add_warehouse_routes {
RouteList addWharehousesRoutes();
} // namespace add_warehouse_routes
namespace customer_routes {
RouteList customersRoutes();
RouteList addCustomerRoutes();
RouteList editCustomerRoutes();
RouteList customerDetailsRoutes();
RouteList customerStatementRoutes();
RouteList customerTypesRoutes();
RouteList customerLocationRoutes();
} // namespace customer_routes
namespace migration_routes {
RouteList migrationRoutes();
} // namespace migration_routes
namespace supplier_routes {
RouteList suppliersRoutes();
RouteList addSupplierRoutes();
RouteList supplierDetailsRoutes();
RouteList supplierStatementRoutes();
} // namespace supplier_routes
namespace receipt_routes {
RouteList receiptsRoutes();
RouteList addReceiptRoutes();
RouteList receiptDetailsRoutes();
} // namespace receipt_routes
namespace expense_categories_routes {
RouteList expenseCategoriesRoutes();
} // namespace expense_categories_routes
namespace add_expense_category_routes {
RouteList addExpenseCategoryRoutes();
} // namespace add_expense_category_routes
namespace expenses_routes {
RouteList expensesRoutes();
} // namespace expenses_routes
namespace add_expense_routes {
RouteList addExpenseRoutes();
} // namespace add_expense_routes
namespace cash_vaults_routes {
RouteList cashVaultsRoutes();
} // namespace cash_vaults_routes
namespace add_cash_vaults_routes {
RouteList addCashVaultsRoutes();
} // namespace add_cash_vaults_routes
namespace employees_routes {
RouteList employeesRoutes();
} // namespace employees_routes
namespace sales_routes_routes {
RouteList salesRoutesRoutes();
} // namespace sales_routes_routes
namespace purchase_suggestions_routes {
RouteList purchaseSuggestionsRoutes();
} // namespace purchase_suggestions_routes
namespace dashboard_shortcuts_routes {
RouteList dashboardShortcutsRoutes();
} // namespace dashboard_shortcuts_routes
namespace online_store_routes {
RouteList onlineStoreRoutes();
} // namespace online_store_routes
namespace activity_log_routes {
RouteList activityLogRoutes();
} // namespace activity_log_routes
namespace users_routes {
RouteList usersRoutes();
} // namespace users_routes
namespace invoice_routes {
RouteList invoiceRoutes();
} // namespace invoice_routes
namespace reports_routes {
RouteList reportsRoutes();
} // namespace reports_routes
namespace stock_transfer_routes {
RouteList stockTransferRoutes();
RouteList addStockTransferRoutes();
RouteList stockTransferDetailsRoutes();
} // namespace stock_transfer_routes
namespace branch_order_routes {
RouteList branchOrderRoutes();
} // namespace branch_order_routes
namespace cash_vault_transfer_routes {
RouteList cashVaultTransferRoutes();
RouteList addCashVaultTransferRoutes();
} // namespace cash_vault_transfer_routes
namespace tour_routes {
RouteList tourRoutes();
} // namespace tour_routes
namespace notification_routes {
RouteList notificationRoutes();
} // namespace notification_routes
namespace static_routes {
RouteList staticRoutes();
} // namespace static_routes
namespace devices_routes {
RouteList devicesRoutes();
} // namespace devices_routes
namespace partners_routes {
RouteList partnersRoutes();
} // namespace partners_routes
namespace backup_routes {
RouteList backupRoutes();
} // namespace backup_routes
namespace sync_routes {
RouteList syncRoutes();
} // namespace sync_routes
namespace shift_routes {
RouteList shiftRoutes();
} // namespace shift_routes
namespace support_routes {
RouteList supportRoutes();
} // namespace support_routes
namespace remote_scanner_routes {
RouteList remoteScannerRoutes();
} // namespace remote_scanner_routes
namespace price_checker_routes {
RouteList priceCheckerRoutes();
} // namespace price_checker_routes

// The lists in the router's order: a location is matched against them in this order.
std::vector<std::function<RouteList()>> routeListsInOrder();

} // namespace korvo::router
