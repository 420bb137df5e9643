#pragma once

#include "database/layer/index_def.h"
#include "database/layer/table_macros.h"

namespace korvo::db {

// Variations of a product. Rows made on this device take negative ids until the server
// acknowledges them; 0 is never an id, since other tables use it for "no variation".
#define KORVO_PRODUCT_VARIATIONS_COLUMNS(X)                                                                  \
    X(id, "id", Integer, NotNull)                                                                            \
    X(productId, "product_id", Integer, NotNull)                                                             \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(name, "name", Text, NotNull)                                                                           \
    X(attributes, "attributes", Text, Nullable)                                                              \
    X(sku, "sku", Text, Nullable, .maxLen(100))                                                              \
    X(barcode, "barcode", Text, Nullable, .maxLen(100))                                                      \
    X(sellingPrice, "selling_price", Real, Nullable)                                                         \
    X(purchasePrice, "purchase_price", Real, Nullable)                                                       \
    X(averageCost, "average_cost", Real, Nullable)                                                           \
    X(imageUrl, "image_url", Text, Nullable)                                                                 \
    X(isActive, "is_active", Boolean, NotNull, .defaultTrue())                                               \
    X(sortOrder, "sort_order", Integer, NotNull, .defaultSql("0"))                                           \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(ProductVariationsTable, ProductVariation, ProductVariationsCompanion, "product_variations",
    KORVO_PRODUCT_VARIATIONS_COLUMNS, "id")

KORVO_INDEX(idxProductVariationsSku, "idx_product_variations_sku",
    "CREATE INDEX idx_product_variations_sku ON product_variations (sku)")
KORVO_INDEX(idxProductVariationsBarcode, "idx_product_variations_barcode",
    "CREATE INDEX idx_product_variations_barcode ON product_variations (barcode)")
KORVO_INDEX(idxProductVariationsProduct, "idx_product_variations_product",
    "CREATE INDEX idx_product_variations_product ON product_variations (product_id)")

// Further barcodes of a product, beside its own; negative ids for rows made on this device.
#define KORVO_PRODUCT_BARCODES_COLUMNS(X)                                                                    \
    X(id, "id", Integer, NotNull)                                                                            \
    X(productId, "product_id", Integer, NotNull)                                                             \
    X(variationId, "variation_id", Integer, NotNull, .defaultSql("0"))                                       \
    X(unitId, "unit_id", Integer, Nullable)                                                                  \
    X(code, "code", Text, NotNull, .maxLen(64))                                                              \
    X(symbology, "symbology", Text, Nullable, .maxLen(16))                                                   \
    X(isPrimary, "is_primary", Boolean, NotNull, .defaultFalse())                                            \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(ProductBarcodesTable, ProductBarcode, ProductBarcodesCompanion, "product_barcodes",
    KORVO_PRODUCT_BARCODES_COLUMNS, "id")

KORVO_INDEX(idxProductBarcodesProduct, "idx_product_barcodes_product",
    "CREATE INDEX idx_product_barcodes_product ON product_barcodes (product_id)")
KORVO_INDEX(idxProductBarcodesCode, "idx_product_barcodes_code",
    "CREATE INDEX idx_product_barcodes_code ON product_barcodes (code)")

// Units of measure of the company.
#define KORVO_UNITS_COLUMNS(X)                                                                               \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(name, "name", Text, Nullable, .maxLen(100))                                                            \
    X(abbreviation, "abbreviation", Text, Nullable, .maxLen(10))                                             \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(description, "description", Text, Nullable)                                                            \
    X(isActive, "is_active", Boolean, Nullable)                                                              \
    X(showInStore, "show_in_store", Boolean, Nullable, .defaultTrue())                                       \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(UnitsTable, Unit, UnitsCompanion, "units", KORVO_UNITS_COLUMNS)

// A product's units other than its base unit. `conversion_factor` counts base units in one
// of this unit; null counts as 1. Rows are replaced as a whole with their product.
#define KORVO_PRODUCT_UNITS_COLUMNS(X)                                                                       \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(productId, "product_id", Integer, Nullable)                                                            \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(unitId, "unit_id", Integer, Nullable, .defaultSql("0"))                                                \
    X(conversionFactor, "conversion_factor", Real, Nullable)                                                 \
    X(barcode, "barcode", Text, Nullable, .maxLen(100))                                                      \
    X(unitPrice, "unit_price", Real, Nullable, .defaultSql("0.0"))                                           \
    X(priceFollowsBase, "price_follows_base", Boolean, NotNull, .defaultFalse())                             \
    X(isDefault, "is_default", Boolean, Nullable, .defaultFalse())                                           \
    X(createdAt, "created_at", DateTime, Nullable, .defaultNow())                                            \
    X(updatedAt, "updated_at", DateTime, Nullable, .defaultNow())

KORVO_TABLE(
    ProductUnitsTable, ProductUnit, ProductUnitsCompanion, "product_units", KORVO_PRODUCT_UNITS_COLUMNS)

KORVO_INDEX(idxProductUnitsProduct, "idx_product_units_product",
    "CREATE INDEX idx_product_units_product ON product_units (product_id)")
KORVO_INDEX(idxProductUnitsBarcode, "idx_product_units_barcode",
    "CREATE INDEX idx_product_units_barcode ON product_units (barcode)")

// Kept in every file although nothing writes it; `created_at` stands before `user_id`.
// Read-only: no writer uses its change set.
#define KORVO_UNIT_CONVERSIONS_COLUMNS(X)                                                                    \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(baseUnitId, "base_unit_id", Integer, Nullable, .references("REFERENCES units (id)"))                   \
    X(convertedUnitId, "converted_unit_id", Integer, Nullable, .references("REFERENCES units (id)"))         \
    X(multiplier, "multiplier", Real, Nullable)                                                              \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(UnitConversionsTable, UnitConversion, UnitConversionsCompanion, "unit_conversions",
    KORVO_UNIT_CONVERSIONS_COLUMNS)

// The category tree; `parent_id` may form a cycle in bad data, so walkers take each node once.
#define KORVO_CATEGORIES_COLUMNS(X)                                                                          \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(name, "name", Text, Nullable)                                                                          \
    X(parentId, "parent_id", Integer, Nullable)                                                              \
    X(description, "description", Text, Nullable)                                                            \
    X(imageUrl, "image_url", Text, Nullable)                                                                 \
    X(isActive, "is_active", Boolean, Nullable)                                                              \
    X(loyaltyExcluded, "loyalty_excluded", Boolean, Nullable)                                                \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(CategoriesTable, Category, CategoriesCompanion, "categories", KORVO_CATEGORIES_COLUMNS)

// Tax rates in percent; only an active tax applies.
#define KORVO_TAXES_COLUMNS(X)                                                                               \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(name, "name", Text, NotNull, .maxLen(100))                                                             \
    X(percentage, "percentage", Real, NotNull)                                                               \
    X(isActive, "is_active", Boolean, NotNull, .defaultTrue())                                               \
    X(description, "description", Text, Nullable)                                                            \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(createdAt, "created_at", DateTime, Nullable, .defaultNow())                                            \
    X(updatedAt, "updated_at", DateTime, Nullable, .defaultNow())

KORVO_TABLE(TaxesTable, Taxe, TaxesCompanion, "taxes", KORVO_TAXES_COLUMNS)

} // namespace korvo::db
