#include "features/price_checker/data/repositories/price_checker_repository.h"

#include "core/barcode/barcode_resolver.h"
#include "database/app_database.h"
#include "database/daos/catalog/product_prices_dao.h"
#include "database/daos/catalog/product_units_dao.h"
#include "database/daos/catalog/taxes_dao.h"
#include "database/daos/catalog/units_dao.h"
#include "database/daos/stock/product_stocks_dao.h"
#include "features/price_checker/data/services/price_checker_settings_service.h"
#include "features/products/data/product_display_settings.h"

#include <QHash>

namespace korvo {

namespace {
namespace price_checker_repository_cpp {

// The catalogue rows one lookup needs, read in one hop.
struct Reads {
    std::vector<db::ProductUnit> units;
    QHash<qint64, QString> labels;
    double basePrice = 0;
    double taxPercent = 0;
    std::optional<double> available;
};

QString labelOf(const db::Unit &unit)
{
    const QString name = unit.name.value_or(QString()).trimmed();
    if (!name.isEmpty())
        return name;
    return unit.abbreviation.value_or(QString()).trimmed();
}

std::optional<QString> unitLabel(const std::optional<qint64> &unitId, const QHash<qint64, QString> &labels)
{
    if (!unitId)
        return std::nullopt;
    const auto it = labels.constFind(*unitId);
    if (it == labels.constEnd() || it->isEmpty())
        return std::nullopt;
    return *it;
}

std::optional<qint64> baseUnitId(const db::Product &product, const std::vector<db::ProductUnit> &units)
{
    if (product.baseUnitId)
        return product.baseUnitId;
    for (const db::ProductUnit &unit : units) {
        if (unit.conversionFactor && *unit.conversionFactor == 1)
            return unit.unitId;
    }
    return std::nullopt;
}

double roundedToCents(double amount)
{
    return QString::number(amount, 'f', 2).toDouble();
}

} // namespace price_checker_repository_cpp
} // namespace

double PriceLookupResult::withTax(double beforeTax) const
{
    return beforeTax + (taxInclusive ? taxPercent * beforeTax / 100 : 0);
}

double PriceLookupResult::unitDisplayPrice() const
{
    return withTax(price);
}

double PriceLookupResult::displayPrice() const
{
    return scaleTotal ? *scaleTotal : unitDisplayPrice();
}

PriceCheckerRepository::PriceCheckerRepository(
    db::AppDatabase &database, BarcodeResolver &resolver, PriceCheckerSettingsService &settings)
    : m_db(database)
    , m_resolver(resolver)
    , m_settings(settings)
{
}

QCoro::Task<std::optional<PriceLookupResult>> PriceCheckerRepository::lookup(ScannedCode code)
{
    using namespace price_checker_repository_cpp;
    if (code.isEmpty())
        co_return std::nullopt;
    QCoro::Task<std::optional<BarcodeMatch>> resolving = m_resolver.resolve(code);
    const std::optional<BarcodeMatch> match = co_await std::move(resolving);
    if (!match || !match->product.isActive.value_or(true))
        co_return std::nullopt;
    if (match->variation && !match->variation->isActive)
        co_return std::nullopt;

    const PriceCheckerSettings settings = m_settings.settings();
    const db::Product product = match->product;
    const std::optional<db::ProductVariation> variation = match->variation;
    QCoro::Task<Reads> reading = m_db.run([d = &m_db, product, variation, settings](db::Connection &) {
        Reads reads;
        reads.units = d->productUnitsDao().getByProductId(product.id);
        for (const db::Unit &unit : d->unitsDao().getAll())
            reads.labels.insert(unit.id, labelOf(unit));
        std::optional<double> levelPrice;
        if (settings.priceLevelId) {
            // Level prices are per product: they replace a variation's own price too.
            if (const std::optional<db::ProductPrice> row
                = d->productPricesDao().getByProductAndPriceLevel(product.id, *settings.priceLevelId);
                row && row->price && *row->price > 0)
                levelPrice = row->price;
        }
        reads.basePrice = levelPrice               ? *levelPrice
            : variation && variation->sellingPrice ? *variation->sellingPrice
                                                   : product.sellingPrice;
        if (product.taxId) {
            if (const std::optional<db::Taxe> tax = d->taxesDao().getById(*product.taxId);
                tax && tax->isActive)
                reads.taxPercent = tax->percentage;
        }
        if (settings.showAvailability) {
            const qint64 variationId = variation ? variation->id : 0;
            reads.available = settings.warehouseId
                ? d->productStocksDao().getAvailableQuantity(product.id, *settings.warehouseId, variationId)
                : d->productStocksDao().getTotalAvailableQuantity(
                    product.id, variationId ? std::optional<qint64>(variationId) : std::nullopt);
        }
        return reads;
    });
    const Reads reads = co_await std::move(reading);

    PriceLookupResult result;
    const std::optional<db::ProductUnit> &matchedUnit = match->unit;
    result.price
        = matchedUnit ? ProductUnitPricing::effectivePrice(*matchedUnit, reads.basePrice) : reads.basePrice;
    result.name = product.name.value_or(QString());
    if (variation)
        result.name += QStringLiteral(" — ") + variation->name;
    result.imageUrl = variation && variation->imageUrl ? variation->imageUrl : product.imageUrl;
    result.code = code.lookupKey();
    const std::optional<qint64> unitId
        = matchedUnit && matchedUnit->unitId ? matchedUnit->unitId : baseUnitId(product, reads.units);
    result.unitLabel = unitLabel(unitId, reads.labels);
    result.taxPercent = reads.taxPercent;
    result.taxInclusive = settings.taxInclusive;
    if (code.scale) {
        result.weight = code.scale->weight;
        if (code.scale->price && *code.scale->price > 0)
            result.scaleTotal = code.scale->price;
        else if (code.scale->weight && *code.scale->weight > 0)
            result.scaleTotal = roundedToCents(result.withTax(result.price) * *code.scale->weight);
    }
    if (settings.showOtherUnits) {
        for (const db::ProductUnit &unit : reads.units) {
            if (matchedUnit && unit.id == matchedUnit->id)
                continue;
            const double price = ProductUnitPricing::effectivePrice(unit, reads.basePrice);
            if (price <= 0)
                continue;
            const std::optional<QString> label = unitLabel(unit.unitId, reads.labels);
            if (!label)
                continue;
            result.otherUnits.push_back(UnitPriceLine { *label, price });
        }
    }
    result.available = reads.available;
    co_return result;
}

} // namespace korvo
