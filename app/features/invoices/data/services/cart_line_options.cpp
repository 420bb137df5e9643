#include "features/invoices/data/services/cart_line_options.h"

#include "core/localisation/translator.h"
#include "database/app_database.h"
#include "database/daos/catalog/price_levels_dao.h"
#include "database/daos/catalog/product_prices_dao.h"
#include "database/daos/catalog/product_units_dao.h"
#include "database/daos/catalog/units_dao.h"
#include "features/invoices/data/models/invoice_kinds.h"
#include "features/invoices/data/repositories/cart_repository.h"
#include "features/invoices/data/services/effective_price_resolver.h"

namespace korvo::cart_line_options {

CartLineEditOptions load(db::AppDatabase &database, const CartItemModel &line, const QString &noUnitName)
{
    CartLineEditOptions options;
    if (!line.product) {
        return options;
    }
    const db::Product &product = *line.product;
    QString baseName;
    if (product.baseUnitId) {
        if (const auto base = database.unitsDao().getById(*product.baseUnitId)) {
            baseName = base->name.value_or(QString());
        }
    }
    if (baseName.isEmpty()) {
        baseName = line.baseUnitName.value_or(QString());
    }
    if (baseName.isEmpty()) {
        baseName = noUnitName;
    }
    options.units.push_back({ 0, baseName, 1, std::nullopt });
    for (const db::ProductUnit &link : database.productUnitsDao().getByProductId(product.id)) {
        const double factor = link.conversionFactor.value_or(0);
        if (factor <= 0 || !link.unitId) {
            continue;
        }
        const auto unit = database.unitsDao().getById(*link.unitId);
        if (!unit) {
            continue;
        }
        const double price = link.unitPrice.value_or(0);
        options.units.push_back({ unit->id, unit->name.value_or(QString()), factor,
            !link.priceFollowsBase && price > 0 ? std::optional<double>(price) : std::nullopt });
    }
    if (!EffectivePriceResolver::isPurchase(invoice_type::value(line.invoiceType))) {
        const std::vector<db::PriceLevel> levels = database.priceLevelsDao().getAll();
        for (const db::ProductPrice &price : database.productPricesDao().getByProductId(product.id)) {
            if (!price.priceLevelId) {
                continue;
            }
            const auto level = std::find_if(levels.begin(), levels.end(),
                [&price](const db::PriceLevel &l) { return l.id == *price.priceLevelId; });
            if (level == levels.end()) {
                continue;
            }
            options.levels.push_back({ level->id, level->name.value_or(QString()), price.price.value_or(0) });
        }
    }
    return options;
}

QCoro::Task<CartLineEditOptions> forLine(db::AppDatabase &database, CustomerLastPriceLookup *lookup,
    CartItemModel line, std::optional<qint64> customerId)
{
    // Translated here: the block runs on the database worker.
    const QString noUnit = l10n::text(QStringLiteral("no_unit"));
    auto task
        = database.run([&database, line, noUnit](db::Connection &) { return load(database, line, noUnit); });
    CartLineEditOptions options = co_await std::move(task);
    if (lookup && line.product) {
        auto prices = lookup->forProduct(customerId, invoice_type::value(line.invoiceType), line.product->id);
        options.lastPrices = co_await std::move(prices);
    }
    co_return options;
}

double suggestCartLinePrice(const CartItemModel &line, const CartLineUnitOption &unit,
    const std::optional<CartLinePriceLevelOption> &level, const CustomerLastPriceLookup::PriceMap &lastPrices,
    const CartFx *fx)
{
    const QString type = invoice_type::value(line.invoiceType);
    if (EffectivePriceResolver::isPurchase(type)) {
        return line.unitPrice / line.conversionFactor.orOne() * unit.factor;
    }
    if (!level) {
        const auto it = lastPrices.find({ line.variationIdOrZero(), unit.id });
        if (it != lastPrices.end()) {
            return it->second;
        }
    }
    if (!line.product) {
        return line.unitPrice;
    }
    EffectivePriceOptions options;
    options.variation = line.variation;
    if (level) {
        options.priceLevelPrice = level->price;
    }
    const ResolvedPrice resolved
        = EffectivePriceResolver::resolve(type, *line.product, unit.ownPrice, unit.factor, options);
    return CartRepository::priceInCartCurrency(fx, type, *line.product, resolved.price);
}

} // namespace korvo::cart_line_options
