#pragma once

#include "features/invoices/data/models/cart_item_model.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvo::di {
class ServiceRegistry;
}

namespace korvo {

// What the cart asks of subsystems that plug in beside it. While none is registered the cart
// carries no promotions and every cart is in the base currency (rate 1).

// Prices the lines of a cart with its best promotions; a cart other than a sale comes back as
// it went in.
class PromotionPricer {
public:
    virtual ~PromotionPricer() = default;
    virtual std::vector<CartItemModel> apply(
        std::vector<CartItemModel> lines, InvoiceTypeModel type) const = 0;
};

// The currency of the cart of each invoice type.
class CartFx {
public:
    virtual ~CartFx() = default;
    // A price given in `currency` (none: the base currency) in the cart currency of the type.
    virtual double toCart(
        const QString &invoiceType, const std::optional<QString> &currency, double price) const = 0;
    // Base units per unit of the cart's currency; 1 when the cart is in the base currency.
    virtual double rateOf(const QString &invoiceType) const = 0;
    // Decimals of prices in the cart (at least 2).
    virtual int decimals() const = 0;
};

// Looks the collaborators up when asked, so a currency set up after start-up is seen.
struct CartCollaborators {
    std::function<std::shared_ptr<const PromotionPricer>()> pricer = [] { return nullptr; };
    std::function<std::shared_ptr<const CartFx>()> fx = [] { return nullptr; };

    static CartCollaborators fromRegistry(di::ServiceRegistry &registry);

    std::vector<CartItemModel> priced(std::vector<CartItemModel> lines, InvoiceTypeModel type) const;
    double rateOf(InvoiceTypeModel type) const;
};

} // namespace korvo
