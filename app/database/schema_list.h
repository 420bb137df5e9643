#pragma once

// Every table and index of the schema, in creation order. The database object, its creation
// step and the schema repair walk these lists.

// X(getter, TableClass) for the 75 tables.
#define KORVO_APP_TABLES(X)                                                                                  \
    X(roles, RolesTable)                                                                                     \
    X(users, UsersTable)                                                                                     \
    X(rolePermissions, RolePermissionsTable)                                                                 \
    X(warehouses, WarehousesTable)                                                                           \
    X(userWarehouses, UserWarehousesTable)                                                                   \
    X(cashVaults, CashVaultsTable)                                                                           \
    X(userCashVaults, UserCashVaultsTable)                                                                   \
    X(userActivities, UserActivitiesTable)                                                                   \
    X(categories, CategoriesTable)                                                                           \
    X(companySettings, CompanySettingsTable)                                                                 \
    X(customerTypes, CustomerTypesTable)                                                                     \
    X(customers, CustomersTable)                                                                             \
    X(expenseCategories, ExpenseCategoriesTable)                                                             \
    X(shifts, ShiftsTable)                                                                                   \
    X(expenses, ExpensesTable)                                                                               \
    X(suppliers, SuppliersTable)                                                                             \
    X(units, UnitsTable)                                                                                     \
    X(unitConversions, UnitConversionsTable)                                                                 \
    X(priceLevels, PriceLevelsTable)                                                                         \
    X(taxes, TaxesTable)                                                                                     \
    X(products, ProductsTable)                                                                               \
    X(productUnits, ProductUnitsTable)                                                                       \
    X(productPrices, ProductPricesTable)                                                                     \
    X(productVariations, ProductVariationsTable)                                                             \
    X(productBarcodes, ProductBarcodesTable)                                                                 \
    X(invoices, InvoicesTable)                                                                               \
    X(invoiceItems, InvoiceItemsTable)                                                                       \
    X(invoicePayments, InvoicePaymentsTable)                                                                 \
    X(stockMovements, StockMovementsTable)                                                                   \
    X(costLayers, CostLayersTable)                                                                           \
    X(costLayerConsumptions, CostLayerConsumptionsTable)                                                     \
    X(costVariances, CostVariancesTable)                                                                     \
    X(cheques, ChequesTable)                                                                                 \
    X(chequeVaultMoves, ChequeVaultMovesTable)                                                               \
    X(receipts, ReceiptsTable)                                                                               \
    X(productStocks, ProductStocksTable)                                                                     \
    X(cart, CartTable)                                                                                       \
    X(stockTransfers, StockTransfersTable)                                                                   \
    X(stockTransferItems, StockTransferItemsTable)                                                           \
    X(notifications, NotificationsTable)                                                                     \
    X(inventoryClosing, InventoryClosingTable)                                                               \
    X(stocktakes, StocktakesTable)                                                                           \
    X(dailyTargets, DailyTargetsTable)                                                                       \
    X(pendingSyncs, PendingSyncsTable)                                                                       \
    X(syncMetadata, SyncMetadataTable)                                                                       \
    X(cashVaultTransfers, CashVaultTransfersTable)                                                           \
    X(cashVaultAdjustments, CashVaultAdjustmentsTable)                                                       \
    X(employees, EmployeesTable)                                                                             \
    X(employeeAdvances, EmployeeAdvancesTable)                                                               \
    X(employeeSalaryPayments, EmployeeSalaryPaymentsTable)                                                   \
    X(employeeAttendance, EmployeeAttendanceTable)                                                           \
    X(zakatPeriods, ZakatPeriodsTable)                                                                       \
    X(zakatAdjustments, ZakatAdjustmentsTable)                                                               \
    X(zakatPayments, ZakatPaymentsTable)                                                                     \
    X(aiConversationsCache, AiConversationsCacheTable)                                                       \
    X(salesRoutes, SalesRoutesTable)                                                                         \
    X(salesRouteCustomers, SalesRouteCustomersTable)                                                         \
    X(visitLogs, VisitLogsTable)                                                                             \
    X(promotions, PromotionsTable)                                                                           \
    X(productAddonGroups, ProductAddonGroupsTable)                                                           \
    X(productAddons, ProductAddonsTable)                                                                     \
    X(productAddonLinks, ProductAddonLinksTable)                                                             \
    X(loyaltyTransactions, LoyaltyTransactionsTable)                                                         \
    X(currencies, CurrenciesTable)                                                                           \
    X(exchangeRates, ExchangeRatesTable)                                                                     \
    X(vans, VansTable)                                                                                       \
    X(vanParLevels, VanParLevelsTable)                                                                       \
    X(vanDays, VanDaysTable)                                                                                 \
    X(vanLoads, VanLoadsTable)                                                                               \
    X(vanLoadLines, VanLoadLinesTable)                                                                       \
    X(cashHandovers, CashHandoversTable)                                                                     \
    X(custodyEntries, CustodyEntriesTable)                                                                   \
    X(customerProductPrices, CustomerProductPricesTable)                                                     \
    X(branchOrders, BranchOrdersTable)                                                                       \
    X(branchOrderItems, BranchOrderItemsTable)

// X(getter) for the 41 indexes; the getter is the index's declaration accessor.
#define KORVO_APP_INDEXES(X)                                                                                 \
    X(idxUserActivitiesCreatedAt)                                                                            \
    X(idxUserActivitiesEntityRecord)                                                                         \
    X(idxProductsBarcode)                                                                                    \
    X(idxProductsSku)                                                                                        \
    X(idxProductUnitsBarcode)                                                                                \
    X(idxProductUnitsProduct)                                                                                \
    X(idxProductVariationsProduct)                                                                           \
    X(idxProductVariationsBarcode)                                                                           \
    X(idxProductVariationsSku)                                                                               \
    X(idxProductBarcodesCode)                                                                                \
    X(idxProductBarcodesProduct)                                                                             \
    X(idxInvoiceItemsProduct)                                                                                \
    X(idxInvoicePaymentsInvoice)                                                                             \
    X(idxStockMovementsProduct)                                                                              \
    X(uqStockProductWhVar)                                                                                   \
    X(idxStockTransferItemsProduct)                                                                          \
    X(idxInventoryClosingProduct)                                                                            \
    X(idxCashVaultAdjustmentsVault)                                                                          \
    X(idxZakatPeriodsStatus)                                                                                 \
    X(idxZakatAdjustmentsPeriod)                                                                             \
    X(idxZakatPaymentsPeriod)                                                                                \
    X(idxAiConversationsCacheUser)                                                                           \
    X(idxSalesRoutesRep)                                                                                     \
    X(idxSalesRouteCustomersRoute)                                                                           \
    X(idxVisitLogsDate)                                                                                      \
    X(idxVisitLogsCustomer)                                                                                  \
    X(idxProductAddonsGroup)                                                                                 \
    X(idxProductAddonLinksProduct)                                                                           \
    X(idxProductAddonLinksAddon)                                                                             \
    X(idxLoyaltyCustomer)                                                                                    \
    X(idxLoyaltyInvoice)                                                                                     \
    X(idxLoyaltyCustomerExpiry)                                                                              \
    X(idxVansRep)                                                                                            \
    X(idxVanParLevelsVan)                                                                                    \
    X(idxVanDaysVan)                                                                                         \
    X(idxVanLoadsVan)                                                                                        \
    X(idxVanLoadLinesLoad)                                                                                   \
    X(idxVanLoadLinesProduct)                                                                                \
    X(idxCustodyEntriesRep)                                                                                  \
    X(idxBranchOrdersStatus)                                                                                 \
    X(idxBranchOrderItemsOrder)
