#pragma once

#include "features/invoices/data/models/cart_item_model.h"
#include "features/invoices/data/services/customer_price/customer_last_price.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {

namespace db {
class AppDatabase;
} // namespace db

class CartFx;

// A unit a cart line may take: id 0 is the product's base unit (factor 1, no own price).
struct CartLineUnitOption {
    qint64 id = 0;
    QString name;
    double factor = 1;
    std::optional<double> ownPrice;
    bool operator==(const CartLineUnitOption &) const = default;
};

// A price level with the product's price at it, per base unit.
struct CartLinePriceLevelOption {
    qint64 id = 0;
    QString name;
    double price = 0;
    bool operator==(const CartLinePriceLevelOption &) const = default;
};

// What changing a line's unit and price asks of the cart: the unit, the level (none for the
// default price), the price, and whether the cashier typed it rather than took the proposal.
struct CartLineEditChoice {
    CartLineUnitOption unit;
    std::optional<CartLinePriceLevelOption> level;
    double price = 0;
    bool priceTyped = false;
};

// What the line editor offers for one stored product line.
struct CartLineEditOptions {
    std::vector<CartLineUnitOption> units;
    std::vector<CartLinePriceLevelOption> levels;
    CustomerLastPriceLookup::PriceMap lastPrices;
};

namespace cart_line_options {

// Inside a database block: the base unit first (named by the product's base unit, else the
// line's, else `noUnitName`), then each unit link whose unit exists and whose factor is above 0;
// the price levels of the product unless the line is a purchase or a purchase return.
CartLineEditOptions load(db::AppDatabase &database, const CartItemModel &line, const QString &noUnitName);

// The options with the customer's last prices (sales only, through the lookup).
QCoro::Task<CartLineEditOptions> forLine(db::AppDatabase &database, CustomerLastPriceLookup *lookup,
    CartItemModel line, std::optional<qint64> customerId);

// The unit price proposed for a pick: purchases rescale the line's price to the unit; other
// lines without a level take the customer's last price for the unit; otherwise the price the
// resolver gives, in the cart currency.
double suggestCartLinePrice(const CartItemModel &line, const CartLineUnitOption &unit,
    const std::optional<CartLinePriceLevelOption> &level, const CustomerLastPriceLookup::PriceMap &lastPrices,
    const CartFx *fx = nullptr);

} // namespace cart_line_options

} // namespace korvo
