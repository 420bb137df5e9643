#include "features/invoices/data/services/effective_price_resolver.h"

namespace korvo {

bool EffectivePriceResolver::isPurchase(const QString &invoiceType)
{
    return invoiceType == QStringLiteral("purchase") || invoiceType == QStringLiteral("return_purchase");
}

ResolvedPrice EffectivePriceResolver::resolve(const QString &invoiceType, const db::Product &product,
    std::optional<double> unitOwnPrice, double factor, const Options &options)
{
    const double f = factor > 0 ? factor : 1.0;
    ResolvedPrice r;
    r.cost = options.variation && options.variation->purchasePrice ? *options.variation->purchasePrice
                                                                   : product.purchasePrice;
    if (isPurchase(invoiceType)) {
        r.price = f * r.cost;
    } else if (options.priceLevelPrice) {
        r.price = *options.priceLevelPrice * f;
    } else if (options.customerLastPrice) {
        r.price = *options.customerLastPrice;
        r.inCartCurrency = true;
    } else if (options.variation && options.variation->sellingPrice) {
        r.price = *options.variation->sellingPrice * f;
    } else if (unitOwnPrice && *unitOwnPrice > 0) {
        r.price = *unitOwnPrice;
    } else {
        r.price = product.sellingPrice * f;
    }
    return r;
}

} // namespace korvo
