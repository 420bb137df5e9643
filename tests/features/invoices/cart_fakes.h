#pragma once

#include "core/utils/rounding.h"
#include "features/invoices/data/services/cart_collaborators.h"

#include <cmath>
#include <map>
#include <memory>

namespace korvo::test {

// Cart currencies as the currencies feature keeps them: a rate per cart type and per
// currency, prices converted through the base currency.
class FakeCartFx : public CartFx {
public:
    std::map<QString, double> cartRates;
    std::map<QString, double> currencyRates;

    double toCart(
        const QString &invoiceType, const std::optional<QString> &currency, double price) const override
    {
        double a = 1.0;
        if (currency) {
            const auto it = currencyRates.find(*currency);
            a = it == currencyRates.end() ? 1.0 : it->second;
        }
        const double b = rateOf(invoiceType);
        if (std::abs(a - b) < 1e-9) {
            return price;
        }
        return roundHalfAwayFromZero(price * a / b, 2);
    }
    double rateOf(const QString &invoiceType) const override
    {
        const auto it = cartRates.find(invoiceType);
        return it == cartRates.end() ? 1.0 : it->second;
    }
    int decimals() const override { return 2; }
};

inline CartCollaborators withFx(std::shared_ptr<const CartFx> fx)
{
    CartCollaborators c;
    c.fx = [fx] { return fx; };
    return c;
}

} // namespace korvo::test
