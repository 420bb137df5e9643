#include "features/invoices/data/services/barcode_scan_handler.h"

#include "core/errors/korvo_exception.h"
#include "core/formatting/currency_formatter.h"
#include "core/localisation/translator.h"
#include "core/permissions/user_access_scope.h"
#include "core/permissions/write_permissions.h"
#include "core/settings/preference_store.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "features/invoices/data/models/cart_item_model.h"
#include "features/invoices/data/services/effective_price_resolver.h"

#include <QDebug>

namespace korvo {

namespace barcode_scan_handler_cpp {

// What decides whether a product can go to the cart without the quantity dialog.
struct ProductFacts {
    bool hasPriceLevels = false;
    bool hasAddonLinks = false;
    bool hasActiveVariations = false;
};

QString nameOf(const BarcodeMatch &match)
{
    const QString own = match.product.name.value_or(QString());
    return match.variation ? own + QStringLiteral(" — ") + match.variation->name : own;
}

std::optional<qint64> unitIdOf(const BarcodeMatch &match)
{
    return match.unit ? match.unit->unitId : std::nullopt;
}

} // namespace barcode_scan_handler_cpp

bool scanAddedLine(const ScanOutcome &outcome)
{
    return std::holds_alternative<ScanAdded>(outcome) || std::holds_alternative<ScanAddedWeighed>(outcome);
}

ScaleLine ScaleLineResolver::resolve(bool blockBelowCost, db::InvoiceType type, const ScalePayload &payload,
    double factor, double cost, double resolvedPrice)
{
    ScaleLine line;
    line.quantity = payload.weight && *payload.weight > 0 ? *payload.weight : 1.0;
    line.price = resolvedPrice;
    if (payload.price && *payload.price > 0) {
        if (blockBelowCost && SellBelowCostGuard::violates(type, factor, cost, *payload.price)) {
            line.priceOverridden = true;
        } else {
            line.price = *payload.price;
        }
    }
    return line;
}

QString StockCheck::message(double available, double requested)
{
    return l10n::text(QStringLiteral("requested_quantity_exceeds_available_stock"),
        { quantity_formatter::formatQuantity(requested), quantity_formatter::formatQuantity(available) });
}

struct BarcodeScanHandler::Priced {
    double factor = 1;
    ResolvedPrice price;
};

BarcodeScanHandler::BarcodeScanHandler(Inputs inputs)
    : m_in(std::move(inputs))
{
}

QCoro::Task<std::optional<db::Customer>> BarcodeScanHandler::customerCard(
    ScannedCode code, QString invoiceType)
{
    if (invoiceType != QStringLiteral("sale") && invoiceType != QStringLiteral("return_sale")
        && invoiceType != QStringLiteral("offer")) {
        co_return std::nullopt;
    }
    const std::shared_ptr<CustomerBarcodeService> customers = m_in.customers();
    if (!customers) {
        co_return std::nullopt;
    }
    try {
        co_return co_await customers->findByScan(code.readings);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("BarcodeScanHandler: customer card search failed: ")
                + describeFailure(std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<BarcodeScanHandler::Priced> BarcodeScanHandler::priced(
    const BarcodeMatch &match, ScanCartTarget &target, QString invoiceType)
{
    Priced p;
    p.factor = match.unit ? PositiveFactor(match.unit->conversionFactor).orOne() : 1.0;
    std::optional<double> unitOwnPrice;
    if (match.unit && !match.unit->priceFollowsBase && match.unit->unitPrice && *match.unit->unitPrice > 0) {
        unitOwnPrice = match.unit->unitPrice;
    }
    const std::optional<double> lastPrice
        = co_await target.customerLastPriceFor(invoiceType, match.product.id,
            barcode_scan_handler_cpp::unitIdOf(match).value_or(0), match.variation ? match.variation->id : 0);
    EffectivePriceResolver::Options options;
    options.variation = match.variation;
    options.customerLastPrice = lastPrice;
    p.price = EffectivePriceResolver::resolve(invoiceType, match.product, unitOwnPrice, p.factor, options);
    co_return p;
}

QCoro::Task<std::optional<qint64>> BarcodeScanHandler::lineWarehouse(
    const ScanCartTarget &target, const db::Product &product)
{
    if (const std::optional<qint64> picked = target.invoiceWarehouseId(); picked && *picked > 0) {
        co_return picked;
    }
    if (product.warehouseId && *product.warehouseId > 0) {
        co_return product.warehouseId;
    }
    auto reading
        = m_in.database->run([d = m_in.database](db::Connection &) { return d->warehousesDao().getAll(); });
    const std::vector<db::Warehouse> all = co_await std::move(reading);
    const std::vector<db::Warehouse> allowed
        = m_in.registry ? UserAccessScope::current(*m_in.registry).warehouses(all) : all;
    for (const db::Warehouse &w : allowed) {
        if (w.id > 0) {
            co_return w.id;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<ScanOutcome> BarcodeScanHandler::addWeighed(
    const BarcodeMatch &match, const ScannedCode &code, ScanCartTarget &target, QString invoiceType)
{
    const Priced p = co_await priced(match, target, invoiceType);
    const bool block = m_in.registry ? SellBelowCostGuard::isEnforced(*m_in.registry) : true;
    const ScaleLine line = ScaleLineResolver::resolve(
        block, invoice_type::fromString(invoiceType), *code.scale, p.factor, p.price.cost, p.price.price);
    const std::optional<qint64> warehouse = co_await lineWarehouse(target, match.product);
    if (!warehouse) {
        co_return ScanRejected { QStringLiteral("no_warehouse_in_scope") };
    }
    ScanCartTarget::AddRequest request;
    request.invoiceType = invoiceType;
    request.product = match.product;
    request.unitId = barcode_scan_handler_cpp::unitIdOf(match);
    request.warehouseId = *warehouse;
    request.cost = p.price.cost;
    request.quantity = line.quantity;
    request.unitPrice = line.price;
    request.factor = p.factor;
    request.variation = match.variation;
    request.scannedWeight = code.scale->weight;
    request.scaleBarcode = code.scale->raw;
    const bool labelPriced = code.scale->price && *code.scale->price > 0 && !line.priceOverridden;
    request.priceInCartCurrency = !labelPriced && p.price.inCartCurrency;
    if (!co_await target.addToCart(std::move(request))) {
        co_return ScanRejected {};
    }
    co_return ScanAddedWeighed { barcode_scan_handler_cpp::nameOf(match), line.quantity, line.price,
        line.priceOverridden };
}

QCoro::Task<ScanOutcome> BarcodeScanHandler::handle(
    ScannedCode code, ScanCartTarget &target, QString invoiceType)
{
    using namespace barcode_scan_handler_cpp;
    const std::optional<BarcodeMatch> match = co_await m_in.resolver->resolve(code);
    if (!match) {
        if (std::optional<db::Customer> customer = co_await customerCard(code, invoiceType)) {
            co_return ScanCustomer { std::move(*customer) };
        }
        co_return ScanNotFound {};
    }
    if (code.scale
        && ((code.scale->weight && *code.scale->weight > 0)
            || (code.scale->price && *code.scale->price > 0))) {
        co_return co_await addWeighed(*match, code, target, invoiceType);
    }

    const bool addonsOn
        = m_in.store && m_in.store->getBool(QStringLiteral("product_addons_enabled")).value_or(false);
    auto reading
        = m_in.database->run([d = m_in.database, productId = match->product.id, addonsOn](db::Connection &) {
              ProductFacts facts;
              facts.hasPriceLevels = !d->productPricesDao().getByProductId(productId).empty();
              facts.hasAddonLinks = addonsOn && d->productAddonsDao().hasLinks(productId);
              facts.hasActiveVariations = !d->productVariationsDao().getByProductId(productId, true).empty();
              return facts;
          });
    const ProductFacts facts = co_await std::move(reading);
    if (facts.hasPriceLevels || facts.hasAddonLinks) {
        co_return ScanNeedsDialog { match->product, match->variation, unitIdOf(*match) };
    }
    if (!match->variation && facts.hasActiveVariations) {
        co_return ScanNeedsDialog { match->product, std::nullopt, unitIdOf(*match) };
    }
    if (match->variation && !match->variation->isActive) {
        co_return ScanNotFound {};
    }

    const Priced p = co_await priced(*match, target, invoiceType);
    const std::optional<qint64> warehouse = co_await lineWarehouse(target, match->product);
    if (!warehouse) {
        co_return ScanRejected { QStringLiteral("no_warehouse_in_scope") };
    }
    ScanCartTarget::AddRequest request;
    request.invoiceType = invoiceType;
    request.product = match->product;
    request.unitId = unitIdOf(*match);
    request.warehouseId = *warehouse;
    request.cost = p.price.cost;
    request.quantity = 1;
    request.unitPrice = p.price.price;
    request.factor = p.factor;
    request.variation = match->variation;
    request.priceInCartCurrency = p.price.inCartCurrency;
    if (!co_await target.addToCart(std::move(request))) {
        co_return ScanRejected {};
    }
    co_return ScanAdded { nameOf(*match) };
}

} // namespace korvo
