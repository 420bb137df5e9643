#pragma once

#include "database/layer/index_def.h"
#include "database/layer/table_macros.h"

namespace korvo::db {

// Document headers: sales, returns, purchases and quotations ("offer"). Money is in the
// document's currency except the profit and the two party balances (base currency).
#define KORVO_INVOICES_COLUMNS(X)                                                                            \
    X(id, "id", Text, NotNull, .clientUuid().maxLen(36))                                                     \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(invoiceNumber, "invoice_number", Text, Nullable, .maxLen(50))                                          \
    X(localInvoiceNumber, "local_invoice_number", Text, Nullable, .maxLen(50))                               \
    X(invoiceType, "invoice_type", Text, Nullable, .maxLen(20))                                              \
    X(currency, "currency", Text, Nullable, .maxLen(3))                                                      \
    X(exchangeRate, "exchange_rate", Real, Nullable)                                                         \
    X(customerId, "customer_id", Integer, Nullable, .references("REFERENCES customers (id)"))                \
    X(supplierId, "supplier_id", Integer, Nullable, .references("REFERENCES suppliers (id)"))                \
    X(vaultId, "vault_id", Integer, Nullable, .references("REFERENCES cash_vaults (id)"))                    \
    X(invoiceDate, "invoice_date", DateTime, Nullable)                                                       \
    X(totalAmount, "total_amount", Real, Nullable)                                                           \
    X(discount, "discount", Real, Nullable)                                                                  \
    X(discountType, "discount_type", Text, NotNull, .defaultSql("'amount'").maxLen(10))                      \
    X(discountValue, "discount_value", Real, Nullable)                                                       \
    X(loyaltyPointsEarned, "loyalty_points_earned", Integer, Nullable)                                       \
    X(loyaltyPointsRedeemed, "loyalty_points_redeemed", Integer, Nullable)                                   \
    X(loyaltyDiscount, "loyalty_discount", Real, Nullable)                                                   \
    X(tax, "tax", Real, Nullable)                                                                            \
    X(netTotal, "net_total", Real, Nullable)                                                                 \
    X(paymentType, "payment_type", Text, Nullable, .maxLen(10))                                              \
    X(paidAmount, "paid_amount", Real, Nullable)                                                             \
    X(dueAmount, "due_amount", Real, Nullable)                                                               \
    X(status, "status", Text, Nullable, .maxLen(10))                                                         \
    X(totalProfit, "total_profit", Real, Nullable)                                                           \
    X(note, "note", Text, Nullable)                                                                          \
    X(relatedInvoiceId, "related_invoice_id", Text, Nullable,                                                \
        .references("REFERENCES invoices (id)").maxLen(36))                                                  \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)                                                           \
    X(previousBalance, "previous_balance", Real, Nullable)                                                   \
    X(currentBalance, "current_balance", Real, Nullable)                                                     \
    X(shiftId, "shift_id", Integer, Nullable, .references("REFERENCES shifts (id)"))

KORVO_TABLE(InvoicesTable, Invoice, InvoicesCompanion, "invoices", KORVO_INVOICES_COLUMNS, "id")

// Document lines; rewritten whole on edit and pull, so their ids are local only.
// `actual_cost_price` is the cost of one base unit (profit multiplies it by the factor).
#define KORVO_INVOICE_ITEMS_COLUMNS(X)                                                                       \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(invoiceId, "invoice_id", Text, Nullable, .references("REFERENCES invoices (id)").maxLen(36))           \
    X(productId, "product_id", Integer, Nullable, .references("REFERENCES products (id)"))                   \
    X(conversionFactor, "conversion_factor", Real, Nullable)                                                 \
    X(itemName, "item_name", Text, Nullable, .maxLen(255))                                                   \
    X(unitId, "unit_id", Integer, Nullable, .references("REFERENCES units (id)"))                            \
    X(warehouseId, "warehouse_id", Integer, Nullable, .references("REFERENCES warehouses (id)"))             \
    X(variationId, "variation_id", Integer, NotNull, .defaultSql("0"))                                       \
    X(quantity, "quantity", Real, Nullable)                                                                  \
    X(unitPrice, "unit_price", Real, Nullable)                                                               \
    X(originalPurchasePrice, "original_purchase_price", Real, Nullable)                                      \
    X(actualCostPrice, "actual_cost_price", Real, Nullable)                                                  \
    X(discount, "discount", Real, Nullable)                                                                  \
    X(tax, "tax", Real, Nullable)                                                                            \
    X(total, "total", Real, Nullable)                                                                        \
    X(note, "note", Text, Nullable)                                                                          \
    X(profit, "profit", Real, Nullable)                                                                      \
    X(scannedWeight, "scanned_weight", Real, Nullable)                                                       \
    X(scaleBarcode, "scale_barcode", Text, Nullable, .maxLen(24))                                            \
    X(promotionId, "promotion_id", Text, Nullable, .maxLen(36))                                              \
    X(addons, "addons", Text, Nullable)                                                                      \
    X(addonsUnitTotal, "addons_unit_total", Real, Nullable)                                                  \
    X(addonsUnitCost, "addons_unit_cost", Real, Nullable)                                                    \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(
    InvoiceItemsTable, InvoiceItem, InvoiceItemsCompanion, "invoice_items", KORVO_INVOICE_ITEMS_COLUMNS)

KORVO_INDEX(idxInvoiceItemsProduct, "idx_invoice_items_product",
    "CREATE INDEX idx_invoice_items_product ON invoice_items (product_id)")

// Split-tender lines of a document, in the document's currency.
#define KORVO_INVOICE_PAYMENTS_COLUMNS(X)                                                                    \
    X(id, "id", Text, NotNull, .clientUuid().maxLen(36))                                                     \
    X(invoiceId, "invoice_id", Text, NotNull, .references("REFERENCES invoices (id)").maxLen(36))            \
    X(vaultId, "vault_id", Integer, NotNull, .references("REFERENCES cash_vaults (id)"))                     \
    X(method, "method", Text, NotNull, .maxLen(10))                                                          \
    X(amount, "amount", Real, NotNull)                                                                       \
    X(sortOrder, "sort_order", Integer, NotNull, .defaultSql("0"))

KORVO_TABLE(InvoicePaymentsTable, InvoicePayment, InvoicePaymentsCompanion, "invoice_payments",
    KORVO_INVOICE_PAYMENTS_COLUMNS, "id")

KORVO_INDEX(idxInvoicePaymentsInvoice, "idx_invoice_payments_invoice",
    "CREATE INDEX idx_invoice_payments_invoice ON invoice_payments (invoice_id)")

// Lines of the carts being prepared: the working cart of each invoice type (null
// `held_cart_id`) and the held carts. Never sent to the server. `actual_cost_price` is the
// cost of one base unit, as on invoice lines.
#define KORVO_CART_COLUMNS(X)                                                                                \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(productId, "product_id", Integer, Nullable, .references("REFERENCES products (id)"))                   \
    X(quantity, "quantity", Real, NotNull)                                                                   \
    X(unitId, "unit_id", Integer, NotNull, .references("REFERENCES units (id)"))                             \
    X(conversionFactor, "conversion_factor", Real, Nullable)                                                 \
    X(itemName, "item_name", Text, Nullable, .maxLen(255))                                                   \
    X(variationId, "variation_id", Integer, NotNull, .defaultSql("0"))                                       \
    X(unitPrice, "unit_price", Real, NotNull)                                                                \
    X(totalPrice, "total_price", Real, NotNull)                                                              \
    X(actualCostPrice, "actual_cost_price", Real, Nullable)                                                  \
    X(expiryDate, "expiry_date", DateTime, Nullable)                                                         \
    X(sellingPrice, "selling_price", Real, Nullable)                                                         \
    X(scannedWeight, "scanned_weight", Real, Nullable)                                                       \
    X(scaleBarcode, "scale_barcode", Text, Nullable, .maxLen(24))                                            \
    X(priceLevelId, "price_level_id", Integer, Nullable, .references("REFERENCES price_levels (id)"))        \
    X(invoiceType, "invoice_type", Text, NotNull, .maxLen(20))                                               \
    X(createdAt, "created_at", DateTime, NotNull, .defaultNow())                                             \
    X(warehouseId, "warehouse_id", Integer, Nullable, .references("REFERENCES warehouses (id)"))             \
    X(heldCartId, "held_cart_id", Text, Nullable)                                                            \
    X(heldAt, "held_at", DateTime, Nullable)                                                                 \
    X(addons, "addons", Text, Nullable)                                                                      \
    X(addonsUnitTotal, "addons_unit_total", Real, Nullable)                                                  \
    X(addonsUnitCost, "addons_unit_cost", Real, Nullable)                                                    \
    X(note, "note", Text, Nullable)

KORVO_TABLE(CartTable, CartData, CartCompanion, "cart", KORVO_CART_COLUMNS)

// The customers' loyalty points ledger. The server owns `customer_seq` and `balance_after`;
// the device only adds manual adjustments.
#define KORVO_LOYALTY_TRANSACTIONS_COLUMNS(X)                                                                \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(customerId, "customer_id", Integer, NotNull)                                                           \
    X(userId, "user_id", Integer, Nullable)                                                                  \
    X(type, "type", Text, NotNull, .maxLen(12))                                                              \
    X(points, "points", Integer, NotNull)                                                                    \
    X(remaining, "remaining", Integer, Nullable)                                                             \
    X(expiresOn, "expires_on", DateTime, Nullable)                                                           \
    X(lotId, "lot_id", Text, Nullable, .maxLen(36))                                                          \
    X(consumptions, "consumptions", Text, Nullable)                                                          \
    X(reversesId, "reverses_id", Text, Nullable, .maxLen(36))                                                \
    X(invoiceId, "invoice_id", Text, Nullable, .maxLen(36))                                                  \
    X(baseAmount, "base_amount", Real, Nullable)                                                             \
    X(reason, "reason", Text, Nullable)                                                                      \
    X(balanceAfter, "balance_after", Integer, Nullable)                                                      \
    X(customerSeq, "customer_seq", Integer, Nullable)                                                        \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(LoyaltyTransactionsTable, LoyaltyTransaction, LoyaltyTransactionsCompanion,
    "loyalty_transactions", KORVO_LOYALTY_TRANSACTIONS_COLUMNS, "id")

KORVO_INDEX(idxLoyaltyCustomer, "idx_loyalty_customer",
    "CREATE INDEX idx_loyalty_customer ON loyalty_transactions (customer_id)")
KORVO_INDEX(idxLoyaltyInvoice, "idx_loyalty_invoice",
    "CREATE INDEX idx_loyalty_invoice ON loyalty_transactions (invoice_id)")
KORVO_INDEX(idxLoyaltyCustomerExpiry, "idx_loyalty_customer_expiry",
    "CREATE INDEX idx_loyalty_customer_expiry ON loyalty_transactions (customer_id, expires_on)")

} // namespace korvo::db
