#pragma once

#include "database/layer/table_macros.h"

#include <QLatin1StringView>

namespace korvo::db {

// One batch of stock that entered at a known unit cost, and how much of it is still undrawn.
// Layers belong to a product and variation, not to a warehouse. Every writer gives the key.
// `received_seq` orders receipts finer than the whole seconds of `received_at`.
#define KORVO_COST_LAYERS_COLUMNS(X)                                                                         \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(productId, "product_id", Integer, NotNull, .references("REFERENCES products (id)"))                    \
    X(variationId, "variation_id", Integer, NotNull, .defaultSql("0"))                                       \
    X(unitCost, "unit_cost", Real, NotNull)                                                                  \
    X(quantity, "quantity", Real, NotNull)                                                                   \
    X(remainingQuantity, "remaining_quantity", Real, NotNull)                                                \
    X(sourceType, "source_type", Text, NotNull, .maxLen(20))                                                 \
    X(sourceId, "source_id", Text, Nullable, .maxLen(36))                                                    \
    X(receivedAt, "received_at", DateTime, NotNull)                                                          \
    X(receivedSeq, "received_seq", Integer, NotNull, .defaultSql("0"))                                       \
    X(expiryDate, "expiry_date", DateTime, Nullable)                                                         \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(CostLayersTable, CostLayer, CostLayersCompanion, "cost_layers", KORVO_COST_LAYERS_COLUMNS, "id")

// Values of `cost_layers.source_type`.
namespace cost_layer_source {
inline constexpr QLatin1StringView purchase { "purchase" };
inline constexpr QLatin1StringView saleReturn { "sale_return" };
inline constexpr QLatin1StringView receipt { "receipt" };
inline constexpr QLatin1StringView adjustment { "adjustment" };
inline constexpr QLatin1StringView opening { "opening" };
inline constexpr QLatin1StringView uncovered { "uncovered" };
} // namespace cost_layer_source

// One draw of stock from one cost layer by one document (or by none). Local only.
#define KORVO_COST_LAYER_CONSUMPTIONS_COLUMNS(X)                                                             \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(layerId, "layer_id", Text, NotNull, .references("REFERENCES cost_layers (id)").maxLen(36))             \
    X(invoiceId, "invoice_id", Text, Nullable, .maxLen(36))                                                  \
    X(quantity, "quantity", Real, NotNull)                                                                   \
    X(unitCost, "unit_cost", Real, NotNull)                                                                  \
    X(consumedAt, "consumed_at", DateTime, NotNull)

KORVO_TABLE(CostLayerConsumptionsTable, CostLayerConsumption, CostLayerConsumptionsCompanion,
    "cost_layer_consumptions", KORVO_COST_LAYER_CONSUMPTIONS_COLUMNS)

// A correction of cost that became known after the stock had been issued. Points to
// documents by id only; `amount` is signed (dearer positive).
#define KORVO_COST_VARIANCES_COLUMNS(X)                                                                      \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(productId, "product_id", Integer, NotNull)                                                             \
    X(variationId, "variation_id", Integer, NotNull, .defaultSql("0"))                                       \
    X(kind, "kind", Text, NotNull, .maxLen(20))                                                              \
    X(sourceId, "source_id", Text, Nullable, .maxLen(36))                                                    \
    X(relatedId, "related_id", Text, Nullable, .maxLen(36))                                                  \
    X(quantity, "quantity", Real, NotNull)                                                                   \
    X(amount, "amount", Real, NotNull)                                                                       \
    X(occurredAt, "occurred_at", DateTime, NotNull)                                                          \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(CostVariancesTable, CostVariance, CostVariancesCompanion, "cost_variances",
    KORVO_COST_VARIANCES_COLUMNS, "id")

// Values of `cost_variances.kind`.
namespace cost_variance_kind {
inline constexpr QLatin1StringView cover { "cover" };
inline constexpr QLatin1StringView priceEdit { "price_edit" };
} // namespace cost_variance_kind

} // namespace korvo::db
