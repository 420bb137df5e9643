#pragma once

#include "database/layer/index_def.h"
#include "database/layer/table_macros.h"

#include <QLatin1StringView>

namespace korvo::db {

// A named, ordered list of customers a representative visits on chosen weekdays.
// `visit_days` is the weekday mask of codecs/weekday_mask.h.
#define KORVO_SALES_ROUTES_COLUMNS(X)                                                                        \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(userId, "user_id", Integer, Nullable)                                                                  \
    X(repUserId, "rep_user_id", Integer, Nullable)                                                           \
    X(warehouseId, "warehouse_id", Integer, Nullable)                                                        \
    X(name, "name", Text, NotNull)                                                                           \
    X(area, "area", Text, Nullable)                                                                          \
    X(visitDays, "visit_days", Integer, NotNull, .defaultSql("0"))                                           \
    X(isActive, "is_active", Boolean, NotNull, .defaultTrue())                                               \
    X(notes, "notes", Text, Nullable)                                                                        \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(
    SalesRoutesTable, SalesRoute, SalesRoutesCompanion, "sales_routes", KORVO_SALES_ROUTES_COLUMNS, "id")

KORVO_INDEX(idxSalesRoutesRep, "idx_sales_routes_rep",
    "CREATE INDEX idx_sales_routes_rep ON sales_routes (rep_user_id)")

// A customer's place on a route (0 first); the list is written whole with its route.
#define KORVO_SALES_ROUTE_CUSTOMERS_COLUMNS(X)                                                               \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(routeId, "route_id", Text, NotNull, .maxLen(36))                                                       \
    X(customerId, "customer_id", Integer, NotNull)                                                           \
    X(sortOrder, "sort_order", Integer, NotNull, .defaultSql("0"))

KORVO_TABLE(SalesRouteCustomersTable, SalesRouteCustomer, SalesRouteCustomersCompanion,
    "sales_route_customers", KORVO_SALES_ROUTE_CUSTOMERS_COLUMNS)

KORVO_INDEX(idxSalesRouteCustomersRoute, "idx_sales_route_customers_route",
    "CREATE INDEX idx_sales_route_customers_route ON sales_route_customers (route_id)")

// One recorded action of a representative at a customer, with the device's position and how
// it compares with the customer's stored location. `visit_date` is local midnight.
#define KORVO_VISIT_LOGS_COLUMNS(X)                                                                          \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(userId, "user_id", Integer, Nullable)                                                                  \
    X(routeId, "route_id", Text, Nullable, .maxLen(36))                                                      \
    X(customerId, "customer_id", Integer, Nullable)                                                          \
    X(action, "action", Text, NotNull, .maxLen(16))                                                          \
    X(documentId, "document_id", Text, Nullable, .maxLen(36))                                                \
    X(documentNumber, "document_number", Text, Nullable, .maxLen(50))                                        \
    X(amount, "amount", Real, Nullable)                                                                      \
    X(noSaleReason, "no_sale_reason", Text, Nullable, .maxLen(24))                                           \
    X(note, "note", Text, Nullable)                                                                          \
    X(latitude, "latitude", Real, Nullable)                                                                  \
    X(longitude, "longitude", Real, Nullable)                                                                \
    X(accuracyM, "accuracy_m", Real, Nullable)                                                               \
    X(distanceM, "distance_m", Real, Nullable)                                                               \
    X(locationStatus, "location_status", Text, NotNull, .maxLen(24))                                         \
    X(isMocked, "is_mocked", Boolean, NotNull, .defaultFalse())                                              \
    X(visitDate, "visit_date", DateTime, NotNull)                                                            \
    X(occurredAt, "occurred_at", DateTime, NotNull)                                                          \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(VisitLogsTable, VisitLog, VisitLogsCompanion, "visit_logs", KORVO_VISIT_LOGS_COLUMNS, "id")

KORVO_INDEX(idxVisitLogsCustomer, "idx_visit_logs_customer",
    "CREATE INDEX idx_visit_logs_customer ON visit_logs (customer_id)")
KORVO_INDEX(
    idxVisitLogsDate, "idx_visit_logs_date", "CREATE INDEX idx_visit_logs_date ON visit_logs (visit_date)")

namespace visit_action {
inline constexpr QLatin1StringView invoice { "invoice" };
inline constexpr QLatin1StringView receipt { "receipt" };
inline constexpr QLatin1StringView noSale { "no_sale" };
inline constexpr QLatin1StringView checkIn { "check_in" };
} // namespace visit_action

namespace visit_location_status {
inline constexpr QLatin1StringView closeBy { "near" }; // within 200 metres
inline constexpr QLatin1StringView farAway { "far" };
inline constexpr QLatin1StringView noCustomerLocation { "no_customer_location" };
inline constexpr QLatin1StringView unavailable { "unavailable" };
inline constexpr QLatin1StringView mocked { "mocked" };
} // namespace visit_location_status

namespace no_sale_reason {
inline constexpr QLatin1StringView closed { "closed" };
inline constexpr QLatin1StringView ownerAbsent { "owner_absent" };
inline constexpr QLatin1StringView hasStock { "has_stock" };
inline constexpr QLatin1StringView noCash { "no_cash" };
inline constexpr QLatin1StringView refused { "refused" };
inline constexpr QLatin1StringView other { "other" };
} // namespace no_sale_reason

} // namespace korvo::db
