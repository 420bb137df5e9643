#include "features/invoices/data/services/invoice_arithmetic.h"

#include "core/costing/costing_engine.h"
#include "core/costing/costing_method.h"
#include "database/app_database.h"
#include "database/daos/catalog/product_units_dao.h"
#include "database/daos/catalog/product_variations_dao.h"
#include "database/daos/catalog/products_dao.h"
#include "database/daos/catalog/taxes_dao.h"

#include <QDebug>
#include <QHash>

namespace korvo {

namespace invoice_factors {

double conversionFactorOf(db::AppDatabase &db, qint64 productId, qint64 unitId)
{
    try {
        for (const db::ProductUnit &unit : db.productUnitsDao().getByProductId(productId)) {
            if (unit.unitId == unitId) {
                const double factor = unit.conversionFactor.value_or(1.0);
                return factor > 0 ? factor : 1.0;
            }
        }
    } catch (const std::exception &error) {
        qDebug() << "InvoiceService: unit factor unreadable:" << error.what();
    }
    return 1.0;
}

std::vector<CartItemModel> withFactors(db::AppDatabase &db, const std::vector<CartItemModel> &lines)
{
    std::vector<CartItemModel> out;
    out.reserve(lines.size());
    for (const CartItemModel &line : lines) {
        if (!line.unit || line.conversionFactor.has() || !line.product) {
            out.push_back(line);
            continue;
        }
        CartItemModel filled = line;
        filled.conversionFactor = conversionFactorOf(db, line.product->id, line.unit->id);
        out.push_back(std::move(filled));
    }
    return out;
}

double storedFactorOf(db::AppDatabase &db, const db::InvoiceItem &row)
{
    if (!row.unitId || *row.unitId < 1) {
        return 1.0;
    }
    if (row.conversionFactor && *row.conversionFactor > 0) {
        return *row.conversionFactor;
    }
    if (!row.productId) {
        return 1.0;
    }
    return conversionFactorOf(db, *row.productId, *row.unitId);
}

} // namespace invoice_factors

std::vector<double> distributeTaxOverItems(
    db::AppDatabase &db, const std::vector<CartItemModel> &lines, double tax)
{
    std::vector<double> shares(lines.size(), 0.0);
    if (lines.empty() || tax <= 0) {
        return shares;
    }
    QHash<qint64, double> rates;
    for (const db::Taxe &row : db.taxesDao().getAllActive()) {
        rates.insert(row.id, row.percentage);
    }
    std::vector<double> weights;
    std::vector<double> nets;
    double weightSum = 0;
    double netSum = 0;
    for (const CartItemModel &line : lines) {
        const double net = line.netTotal();
        double weight = 0;
        if (line.product && line.product->taxId && rates.contains(*line.product->taxId)) {
            weight = net * rates.value(*line.product->taxId) / 100;
        }
        weights.push_back(weight);
        nets.push_back(net);
        weightSum += weight;
        netSum += net;
    }
    if (weightSum <= 0) {
        if (netSum <= 0) {
            return shares;
        }
        weights = nets;
        weightSum = netSum;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        shares[i] = weights[i] * tax / weightSum;
    }
    return shares;
}

double ProfitCalculator::calculateItemProfit(const CartItemModel &line, InvoiceTypeModel type, double rate)
{
    if (type == InvoiceTypeModel::Purchase || type == InvoiceTypeModel::ReturnPurchase) {
        return 0;
    }
    const double factor = line.unit && line.product ? line.conversionFactor.orOne() : 1.0;
    const double unitMargin = line.unitPrice * rate - line.actualCostPrice * factor;
    const double addonMargin = line.addonsUnitTotal() * rate - CartAddon::unitCost(line.addons);
    return (unitMargin + addonMargin) * line.quantity - line.discount * rate;
}

double ProfitCalculator::calculateTotalProfit(
    const std::vector<CartItemModel> &lines, InvoiceTypeModel type, double invoiceDiscount, double rate)
{
    if (type == InvoiceTypeModel::Purchase || type == InvoiceTypeModel::ReturnPurchase) {
        return 0;
    }
    double total = 0;
    for (const CartItemModel &line : lines) {
        total += calculateItemProfit(line, type, rate);
    }
    return total - invoiceDiscount * rate;
}

std::vector<CartItemModel> applyCosting(db::AppDatabase &db, const costing::CostingSettings &settings,
    const costing::CostingEnvironment &environment, const std::vector<CartItemModel> &lines,
    const CostingCall &call)
{
    using costing::CostingEngine;
    if (call.type == InvoiceTypeModel::Offer) {
        return lines;
    }
    std::vector<double> headerShares(lines.size(), 0.0);
    if (call.type == InvoiceTypeModel::Purchase) {
        const bool nonRecoverable = settings.purchaseTaxPolicy == costing::PurchaseTaxPolicy::nonRecoverable;
        const std::vector<double> lineTaxes = nonRecoverable ? distributeTaxOverItems(db, lines, call.tax)
                                                             : std::vector<double>(lines.size(), 0.0);
        std::vector<costing::PurchaseLineBase> bases;
        for (const CartItemModel &line : lines) {
            bases.push_back({ line.unitPrice, line.quantity, line.discount });
        }
        headerShares = costing::purchase_tax_policy::headerShares(
            bases, lineTaxes, settings.purchaseTaxPolicy, call.invoiceDiscount, call.tax);
    }

    CostingEngine engine(db, environment);
    std::vector<CartItemModel> out;
    out.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const CartItemModel &line = lines[i];
        if (!line.product) {
            out.push_back(line.copyWith({ .actualCostPrice = 0.0 }));
            continue;
        }
        const qint64 productId = line.product->id;
        const qint64 variationId = line.variationIdOrZero();
        const double factor = line.conversionFactor.orOne();
        const double q = line.quantity * factor;
        std::optional<double> unitCost;
        std::optional<db::CostLayer> layer;
        switch (call.type) {
        case InvoiceTypeModel::Sale:
        case InvoiceTypeModel::ReturnPurchase: {
            CostingEngine::IssueOptions options;
            options.sourceId = call.invoiceId;
            options.variationId = variationId;
            options.recordsUncovered = call.type == InvoiceTypeModel::Sale;
            unitCost = engine.issue(settings.costingMethod, productId, q, options);
            break;
        }
        case InvoiceTypeModel::Purchase: {
            double cost = 0;
            if (q > 0) {
                cost = std::max(
                    0.0, (line.unitPrice * line.quantity - line.discount + headerShares[i]) * call.rate / q);
            } else {
                cost = line.unitPrice / factor;
            }
            CostingEngine::ReceiveOptions options;
            options.sourceId = call.invoiceId;
            options.variationId = variationId;
            options.expiryDate = line.expiryDate;
            options.covers = call.covers;
            layer = engine.receive(productId, QStringLiteral("purchase"), q, cost, options);
            unitCost = cost;
            break;
        }
        case InvoiceTypeModel::ReturnSale: {
            double cost = line.actualCostPrice;
            if (cost <= 0) {
                std::optional<db::ProductVariation> variation;
                if (variationId != 0) {
                    variation = db.productVariationsDao().getById(variationId);
                }
                const std::optional<db::Product> product = db.productsDao().getById(productId);
                cost = engine.estimateFor(settings.costingMethod, product.value_or(*line.product), variation);
            }
            std::optional<QDateTime> expiry = line.expiryDate;
            if (!expiry && call.relatedInvoiceId) {
                expiry = engine.originalExpiryFor(*call.relatedInvoiceId, productId, variationId);
            }
            CostingEngine::ReceiveOptions options;
            options.sourceId = call.invoiceId;
            options.variationId = variationId;
            options.expiryDate = expiry;
            layer = engine.receive(productId, QStringLiteral("sale_return"), q, cost, options);
            unitCost = cost;
            break;
        }
        case InvoiceTypeModel::Offer:
            break;
        }
        CartItemModel costed = line;
        costed.actualCostPrice = unitCost.value_or(line.actualCostPrice);
        if (layer) {
            costed.costLayerId = layer->id;
        }
        out.push_back(std::move(costed));
    }
    return out;
}

} // namespace korvo
