#pragma once

#include "database/layer/index_def.h"
#include "database/layer/table_macros.h"

namespace korvo::db {

// The catalogue: one row per product, prices per base unit.
#define KORVO_PRODUCTS_COLUMNS(X)                                                                            \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(name, "name", Text, Nullable)                                                                          \
    X(categoryId, "category_id", Integer, Nullable)                                                          \
    X(sku, "sku", Text, Nullable, .maxLen(100))                                                              \
    X(barcode, "barcode", Text, Nullable, .maxLen(100))                                                      \
    X(purchasePrice, "purchase_price", Real, NotNull, .defaultSql("0.0"))                                    \
    X(averageCost, "average_cost", Real, Nullable)                                                           \
    X(priceCurrency, "price_currency", Text, Nullable, .maxLen(3))                                           \
    X(sellingPrice, "selling_price", Real, NotNull, .defaultSql("0.0"))                                      \
    X(soldByWeight, "sold_by_weight", Boolean, Nullable, .defaultFalse())                                    \
    X(showInStore, "show_in_store", Boolean, Nullable, .defaultTrue())                                       \
    X(loyaltyExcluded, "loyalty_excluded", Boolean, Nullable)                                                \
    X(scalePlu, "scale_plu", Text, Nullable, .maxLen(10))                                                    \
    X(description, "description", Text, Nullable)                                                            \
    X(imageUrl, "image_url", Text, Nullable)                                                                 \
    X(isActive, "is_active", Boolean, Nullable, .defaultTrue())                                              \
    X(defaultUnitId, "default_unit_id", Integer, Nullable)                                                   \
    X(baseUnitId, "base_unit_id", Integer, Nullable)                                                         \
    X(variationAttributes, "variation_attributes", Text, Nullable)                                           \
    X(warehouseId, "warehouse_id", Integer, Nullable, .references("REFERENCES warehouses (id)"))             \
    X(taxId, "tax_id", Integer, Nullable, .references("REFERENCES taxes (id)"))                              \
    X(createdAt, "created_at", DateTime, Nullable, .defaultNow())                                            \
    X(updatedAt, "updated_at", DateTime, Nullable, .defaultNow())

KORVO_TABLE(ProductsTable, Product, ProductsCompanion, "products", KORVO_PRODUCTS_COLUMNS)

KORVO_INDEX(idxProductsSku, "idx_products_sku", "CREATE INDEX idx_products_sku ON products (sku)")
KORVO_INDEX(
    idxProductsBarcode, "idx_products_barcode", "CREATE INDEX idx_products_barcode ON products (barcode)")

} // namespace korvo::db
