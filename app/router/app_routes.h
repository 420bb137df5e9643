#pragma once

#include <QString>
#include <array>

namespace korvo::router {

// Route names for navigation by name: each member names exactly one route, whose name is the
// member's own (the spellings are the routes' own, "wharehouses" included).
#define KORVO_APP_ROUTES(X)                                                                                  \
    X(activityLog)                                                                                           \
    X(addCustomer)                                                                                           \
    X(addSupplier)                                                                                           \
    X(addWharehouses)                                                                                        \
    X(barcodeprint)                                                                                          \
    X(branchOrders)                                                                                          \
    X(cashVaultTransfers)                                                                                    \
    X(cashVaults)                                                                                            \
    X(categories)                                                                                            \
    X(cheques)                                                                                               \
    X(customers)                                                                                             \
    X(devices)                                                                                               \
    X(employees)                                                                                             \
    X(excelProductImport)                                                                                    \
    X(expenses)                                                                                              \
    X(invoiceList)                                                                                           \
    X(loyaltySettings)                                                                                       \
    X(notifications)                                                                                         \
    X(partners)                                                                                              \
    X(prices)                                                                                                \
    X(productAddons)                                                                                         \
    X(products)                                                                                              \
    X(promotions)                                                                                            \
    X(purchaseSuggestions)                                                                                   \
    X(receipts)                                                                                              \
    X(reports)                                                                                               \
    X(roles)                                                                                                 \
    X(salesRoutes)                                                                                           \
    X(shiftHistory)                                                                                          \
    X(stockTransfers)                                                                                        \
    X(storeBanners)                                                                                          \
    X(storeCarrierBatch)                                                                                     \
    X(storeCarrierPickups)                                                                                   \
    X(storeCarriers)                                                                                         \
    X(storeCoupons)                                                                                          \
    X(storeLinks)                                                                                            \
    X(storeMarketing)                                                                                        \
    X(storeOrders)                                                                                           \
    X(suppliers)                                                                                             \
    X(syncStatus)                                                                                            \
    X(taxes)                                                                                                 \
    X(units)                                                                                                 \
    X(users)                                                                                                 \
    X(wharehouses)

enum class AppRoutes {
#define KORVO_DETAIL_ROUTE_MEMBER(member) member,
    KORVO_APP_ROUTES(KORVO_DETAIL_ROUTE_MEMBER)
#undef KORVO_DETAIL_ROUTE_MEMBER
};

// The member's name, which is its route's name: "wharehouses".
QString routeName(AppRoutes route);
// "AppRoutes." and the member's name.
QString toString(AppRoutes route);
// Every member in declaration order.
const std::array<AppRoutes, 44> &allAppRoutes();

} // namespace korvo::router
