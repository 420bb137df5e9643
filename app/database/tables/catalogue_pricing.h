#pragma once

#include "database/layer/index_def.h"
#include "database/layer/table_macros.h"

namespace korvo::db {

// Named price lists; a null `is_active` counts as active.
#define KORVO_PRICE_LEVELS_COLUMNS(X)                                                                        \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(name, "name", Text, Nullable, .maxLen(100))                                                            \
    X(description, "description", Text, Nullable)                                                            \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(createdAt, "created_at", DateTime, Nullable, .defaultNow())                                            \
    X(updatedAt, "updated_at", DateTime, Nullable, .defaultNow())                                            \
    X(isActive, "is_active", Boolean, Nullable)

KORVO_TABLE(PriceLevelsTable, PriceLevel, PriceLevelsCompanion, "price_levels", KORVO_PRICE_LEVELS_COLUMNS)

// A product's price per base unit on one level. The writers keep one row per
// (product_id, price_level_id); the schema does not.
#define KORVO_PRODUCT_PRICES_COLUMNS(X)                                                                      \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(productId, "product_id", Integer, Nullable)                                                            \
    X(priceLevelId, "price_level_id", Integer, Nullable)                                                     \
    X(price, "price", Real, Nullable)                                                                        \
    X(userId, "user_id", Integer, Nullable, .references("REFERENCES users (id)"))                            \
    X(isDefault, "is_default", Boolean, Nullable, .defaultFalse())                                           \
    X(createdAt, "created_at", DateTime, Nullable, .defaultNow())                                            \
    X(updatedAt, "updated_at", DateTime, Nullable, .defaultNow())

KORVO_TABLE(
    ProductPricesTable, ProductPrice, ProductPricesCompanion, "product_prices", KORVO_PRODUCT_PRICES_COLUMNS)

// The last unit price a customer paid for a product in one unit and variation; always
// written with insert-or-replace, so the newest write wins.
#define KORVO_CUSTOMER_PRODUCT_PRICES_COLUMNS(X)                                                             \
    X(customerId, "customer_id", Integer, NotNull)                                                           \
    X(productId, "product_id", Integer, NotNull)                                                             \
    X(variationId, "variation_id", Integer, NotNull, .defaultSql("0"))                                       \
    X(unitId, "unit_id", Integer, NotNull, .defaultSql("0"))                                                 \
    X(unitPrice, "unit_price", Real, NotNull)                                                                \
    X(exchangeRate, "exchange_rate", Real, Nullable)                                                         \
    X(currency, "currency", Text, Nullable, .maxLen(3))                                                      \
    X(invoiceId, "invoice_id", Text, Nullable, .maxLen(36))                                                  \
    X(soldAt, "sold_at", DateTime, NotNull)                                                                  \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(CustomerProductPricesTable, CustomerProductPrice, CustomerProductPricesCompanion,
    "customer_product_prices", KORVO_CUSTOMER_PRODUCT_PRICES_COLUMNS, "customer_id", "product_id",
    "variation_id", "unit_id")

// Currencies of multi-currency mode. A rate counts base-currency units per one unit.
#define KORVO_CURRENCIES_COLUMNS(X)                                                                          \
    X(code, "code", Text, NotNull, .lengthBetween(3, 3))                                                     \
    X(name, "name", Text, Nullable)                                                                          \
    X(symbol, "symbol", Text, Nullable)                                                                      \
    X(decimals, "decimals", Integer, NotNull, .defaultSql("2"))                                              \
    X(rate, "rate", Real, Nullable)                                                                          \
    X(rateUpdatedAt, "rate_updated_at", DateTime, Nullable)                                                  \
    X(isActive, "is_active", Boolean, NotNull, .defaultTrue())                                               \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(CurrenciesTable, Currency, CurrenciesCompanion, "currencies", KORVO_CURRENCIES_COLUMNS, "code")

// Every rate recorded for a currency; the writer gives the id.
#define KORVO_EXCHANGE_RATES_COLUMNS(X)                                                                      \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(currencyCode, "currency_code", Text, NotNull, .lengthBetween(3, 3))                                    \
    X(rate, "rate", Real, NotNull)                                                                           \
    X(effectiveAt, "effective_at", DateTime, NotNull)                                                        \
    X(userId, "user_id", Integer, Nullable)                                                                  \
    X(createdAt, "created_at", DateTime, Nullable)

KORVO_TABLE(ExchangeRatesTable, ExchangeRate, ExchangeRatesCompanion, "exchange_rates",
    KORVO_EXCHANGE_RATES_COLUMNS, "id")

// Promotion rules. `product_ids` and `category_ids` hold JSON arrays of integer ids
// (see database/codecs/promotion_ids.h).
#define KORVO_PROMOTIONS_COLUMNS(X)                                                                          \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(name, "name", Text, NotNull)                                                                           \
    X(type, "type", Text, NotNull, .maxLen(20))                                                              \
    X(value, "value", Real, Nullable)                                                                        \
    X(buyQuantity, "buy_quantity", Integer, Nullable)                                                        \
    X(getQuantity, "get_quantity", Integer, Nullable)                                                        \
    X(appliesTo, "applies_to", Text, NotNull, .maxLen(20))                                                   \
    X(productIds, "product_ids", Text, Nullable)                                                             \
    X(categoryIds, "category_ids", Text, Nullable)                                                           \
    X(startsAt, "starts_at", DateTime, Nullable)                                                             \
    X(endsAt, "ends_at", DateTime, Nullable)                                                                 \
    X(isActive, "is_active", Boolean, NotNull, .defaultTrue())                                               \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(PromotionsTable, Promotion, PromotionsCompanion, "promotions", KORVO_PROMOTIONS_COLUMNS, "id")

// Add-on groups: "single" lets a line carry one add-on of the group, anything else counts
// as "multiple".
#define KORVO_PRODUCT_ADDON_GROUPS_COLUMNS(X)                                                                \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(name, "name", Text, NotNull)                                                                           \
    X(selectionRule, "selection_rule", Text, NotNull, .defaultSql("'multiple'").maxLen(10))                  \
    X(isRequired, "is_required", Boolean, NotNull, .defaultFalse())                                          \
    X(sortOrder, "sort_order", Integer, NotNull, .defaultSql("0"))                                           \
    X(isActive, "is_active", Boolean, NotNull, .defaultTrue())                                               \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(ProductAddonGroupsTable, ProductAddonGroup, ProductAddonGroupsCompanion, "product_addon_groups",
    KORVO_PRODUCT_ADDON_GROUPS_COLUMNS, "id")

// Add-ons; a null `stock_quantity` means stock is not tracked.
#define KORVO_PRODUCT_ADDONS_COLUMNS(X)                                                                      \
    X(id, "id", Text, NotNull, .maxLen(36))                                                                  \
    X(groupId, "group_id", Text, Nullable, .maxLen(36))                                                      \
    X(name, "name", Text, NotNull)                                                                           \
    X(price, "price", Real, NotNull, .defaultSql("0.0"))                                                     \
    X(cost, "cost", Real, Nullable)                                                                          \
    X(stockQuantity, "stock_quantity", Real, Nullable)                                                       \
    X(sortOrder, "sort_order", Integer, NotNull, .defaultSql("0"))                                           \
    X(isActive, "is_active", Boolean, NotNull, .defaultTrue())                                               \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(ProductAddonsTable, ProductAddon, ProductAddonsCompanion, "product_addons",
    KORVO_PRODUCT_ADDONS_COLUMNS, "id")

// Which add-ons a product offers; replaced as a whole with the product.
#define KORVO_PRODUCT_ADDON_LINKS_COLUMNS(X)                                                                 \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(productId, "product_id", Integer, NotNull)                                                             \
    X(addonId, "addon_id", Text, NotNull, .maxLen(36))                                                       \
    X(isDefault, "is_default", Boolean, NotNull, .defaultFalse())                                            \
    X(sortOrder, "sort_order", Integer, NotNull, .defaultSql("0"))

KORVO_TABLE(ProductAddonLinksTable, ProductAddonLink, ProductAddonLinksCompanion, "product_addon_links",
    KORVO_PRODUCT_ADDON_LINKS_COLUMNS)

KORVO_INDEX(idxProductAddonsGroup, "idx_product_addons_group",
    "CREATE INDEX idx_product_addons_group ON product_addons (group_id)")
KORVO_INDEX(idxProductAddonLinksProduct, "idx_product_addon_links_product",
    "CREATE INDEX idx_product_addon_links_product ON product_addon_links (product_id)")
KORVO_INDEX(idxProductAddonLinksAddon, "idx_product_addon_links_addon",
    "CREATE INDEX idx_product_addon_links_addon ON product_addon_links (addon_id)")

// An add-on with the group its `group_id` names; no group when it has none or the group is
// missing.
struct ProductAddonWithGroup {
    ProductAddon addon;
    std::optional<ProductAddonGroup> group;

    bool operator==(const ProductAddonWithGroup &) const = default;
};

} // namespace korvo::db
