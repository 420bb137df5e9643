#pragma once

#include <QDate>
#include <QRgb>
#include <QString>
#include <optional>

namespace korvo {

// How a product's stock is shown on the product screens.
enum class ProductStockState { available, lowStock, outOfStock, expiringSoon, expired };

struct ProductStockStatus {
    ProductStockState state = ProductStockState::available;
    // Only for `expired`: selling it on this invoice is refused.
    bool saleBlocked = false;

    bool operator==(const ProductStockStatus &) const = default;
};

// What one product's stock looks like to the rule below.
struct StockStateInput {
    double quantity = 0.0; // on hand, base unit
    std::optional<QDate> expiryDate {}; // of the product's stock, when it has one
    int warningDays = 0; // an expiry at most this many days away is "expiring soon"
    QDate today;
    std::optional<QString> invoiceType {}; // the invoice being filled ("sale", "offer", ...), if any
    bool holdsSellExpired = false; // the user holds "invoices.sell_expired"
};

class ProductStatusStyle {
public:
    // At or above this quantity a product counts as available; below it, as low.
    static constexpr double availableFrom = 10.0;

    // No stock beats expiry, expiry beats quantity; dates are compared without the time of day.
    static ProductStockStatus resolve(const StockStateInput &input);

    // Translation key of the state's label; the low-stock label takes the formatted quantity.
    static QString labelKey(ProductStockState state);
    static bool labelTakesQuantity(ProductStockState state) { return state == ProductStockState::lowStock; }
    // Opaque colour of the state.
    static QRgb colour(ProductStockState state);
    // Every state but `available` is marked on the product with its colour.
    static bool isMarked(ProductStockState state) { return state != ProductStockState::available; }
};

} // namespace korvo
