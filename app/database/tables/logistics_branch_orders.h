#pragma once

#include "database/layer/index_def.h"
#include "database/layer/table_macros.h"

#include <QLatin1StringView>

namespace korvo::db {

// An order one branch sends to another, fulfilled by a sale invoice at the target branch.
// Money is in `currency`, or the base currency when it is null. Lines: `branch_order_items`.
#define KORVO_BRANCH_ORDERS_COLUMNS(X)                                                                       \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(userId, "user_id", Integer, Nullable)                                                                  \
    X(number, "number", Text, Nullable)                                                                      \
    X(fromWarehouseId, "from_warehouse_id", Integer, Nullable)                                               \
    X(toWarehouseId, "to_warehouse_id", Integer, NotNull)                                                    \
    X(assignedUserId, "assigned_user_id", Integer, Nullable)                                                 \
    X(customerId, "customer_id", Integer, Nullable)                                                          \
    X(customerName, "customer_name", Text, Nullable)                                                         \
    X(vaultId, "vault_id", Integer, Nullable)                                                                \
    X(paymentType, "payment_type", Text, Nullable)                                                           \
    X(discount, "discount", Real, NotNull, .defaultSql("0.0"))                                               \
    X(discountType, "discount_type", Text, Nullable)                                                         \
    X(discountValue, "discount_value", Real, Nullable)                                                       \
    X(currency, "currency", Text, Nullable)                                                                  \
    X(exchangeRate, "exchange_rate", Real, Nullable)                                                         \
    X(totalAmount, "total_amount", Real, NotNull, .defaultSql("0.0"))                                        \
    X(netTotal, "net_total", Real, NotNull, .defaultSql("0.0"))                                              \
    X(note, "note", Text, Nullable)                                                                          \
    X(status, "status", Text, NotNull, .defaultSql("'pending'"))                                             \
    X(rejectReason, "reject_reason", Text, Nullable)                                                         \
    X(acceptedBy, "accepted_by", Integer, Nullable)                                                          \
    X(acceptedByName, "accepted_by_name", Text, Nullable)                                                    \
    X(acceptedAt, "accepted_at", DateTime, Nullable)                                                         \
    X(rejectedAt, "rejected_at", DateTime, Nullable)                                                         \
    X(cancelledBy, "cancelled_by", Integer, Nullable)                                                        \
    X(cancelledAt, "cancelled_at", DateTime, Nullable)                                                       \
    X(completedAt, "completed_at", DateTime, Nullable)                                                       \
    X(invoiceId, "invoice_id", Text, Nullable)                                                               \
    X(invoiceNumber, "invoice_number", Text, Nullable)                                                       \
    X(senderName, "sender_name", Text, Nullable)                                                             \
    X(fromWarehouseName, "from_warehouse_name", Text, Nullable)                                              \
    X(toWarehouseName, "to_warehouse_name", Text, Nullable)                                                  \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(
    BranchOrdersTable, BranchOrder, BranchOrdersCompanion, "branch_orders", KORVO_BRANCH_ORDERS_COLUMNS, "id")

KORVO_INDEX(idxBranchOrdersStatus, "idx_branch_orders_status",
    "CREATE INDEX idx_branch_orders_status ON branch_orders (status)")

namespace branch_order_status {
inline constexpr QLatin1StringView pending { "pending" };
inline constexpr QLatin1StringView accepted { "accepted" };
inline constexpr QLatin1StringView completed { "completed" };
inline constexpr QLatin1StringView rejected { "rejected" };
inline constexpr QLatin1StringView cancelled { "cancelled" };
} // namespace branch_order_status

// Values of `branch_orders.payment_type` (read case-insensitively; anything else is "cash")
// and `discount_type` (anything but "percentage" is "amount").
namespace branch_order_payment {
inline constexpr QLatin1StringView cash { "cash" };
inline constexpr QLatin1StringView deferred { "deferred" };
inline constexpr QLatin1StringView card { "card" };
inline constexpr QLatin1StringView bank { "bank" };
} // namespace branch_order_payment

namespace branch_order_discount {
inline constexpr QLatin1StringView amount { "amount" };
inline constexpr QLatin1StringView percentage { "percentage" };
} // namespace branch_order_discount

// One line of a branch order, in its own unit; `addons` holds the JSON list of
// codecs/addon_list.h, as cart and invoice lines keep theirs (null when the line has none,
// never an empty list).
#define KORVO_BRANCH_ORDER_ITEMS_COLUMNS(X)                                                                  \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(branchOrderId, "branch_order_id", Text, NotNull, .maxLen(36))                                          \
    X(productId, "product_id", Integer, Nullable)                                                            \
    X(name, "name", Text, Nullable)                                                                          \
    X(variationId, "variation_id", Integer, NotNull, .defaultSql("0"))                                       \
    X(unitId, "unit_id", Integer, Nullable)                                                                  \
    X(conversionFactor, "conversion_factor", Real, Nullable)                                                 \
    X(quantity, "quantity", Real, NotNull)                                                                   \
    X(unitPrice, "unit_price", Real, NotNull, .defaultSql("0.0"))                                            \
    X(discount, "discount", Real, NotNull, .defaultSql("0.0"))                                               \
    X(promotionId, "promotion_id", Text, Nullable)                                                           \
    X(addons, "addons", Text, Nullable)                                                                      \
    X(addonsUnitTotal, "addons_unit_total", Real, Nullable)                                                  \
    X(priceLevelId, "price_level_id", Integer, Nullable)                                                     \
    X(scannedWeight, "scanned_weight", Real, Nullable)                                                       \
    X(scaleBarcode, "scale_barcode", Text, Nullable)                                                         \
    X(note, "note", Text, Nullable)

KORVO_TABLE(BranchOrderItemsTable, BranchOrderItem, BranchOrderItemsCompanion, "branch_order_items",
    KORVO_BRANCH_ORDER_ITEMS_COLUMNS)

KORVO_INDEX(idxBranchOrderItemsOrder, "idx_branch_order_items_order",
    "CREATE INDEX idx_branch_order_items_order ON branch_order_items (branch_order_id)")

} // namespace korvo::db
