#pragma once

#include "database/tables/catalogue_products.h"
#include "database/tables/products.h"

#include <QString>
#include <optional>

namespace korvo {

// A new cart line's unit price in the chosen unit, and the cost of one base unit.
struct ResolvedPrice {
    double price = 0;
    double cost = 0;
    // A remembered price is already in the cart's currency and is stored as it stands.
    bool inCartCurrency = false;
    bool operator==(const ResolvedPrice &) const = default;
};

// What else may price a line besides the product and its unit.
struct EffectivePriceOptions {
    std::optional<db::ProductVariation> variation {};
    std::optional<double> priceLevelPrice {};
    // Remembered for this very unit, so never multiplied by the factor.
    std::optional<double> customerLastPrice {};
};

// Chooses a new line's price the same way whichever way the product enters the cart (scan,
// quantity dialog, quick add, line editors).
class EffectivePriceResolver {
public:
    using Options = EffectivePriceOptions;

    static bool isPurchase(const QString &invoiceType);
    // Purchases are priced at cost × factor. Other documents take the first that exists: the
    // price level's price × factor, the customer's remembered price, the variation's selling
    // price × factor, the unit's own price above 0, the product's selling price × factor.
    // A factor of 0 or less counts as 1.
    static ResolvedPrice resolve(const QString &invoiceType, const db::Product &product,
        std::optional<double> unitOwnPrice, double factor, const Options &options = Options {});
};

} // namespace korvo
