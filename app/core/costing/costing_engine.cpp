#include "core/costing/costing_engine.h"

#include "core/costing/uncovered_sales.h"
#include "core/utils/uuid_generator.h"
#include "database/app_database.h"
#include "database/codecs/cost_layer_order.h"
#include "database/daos/stock/cost_layers_dao.h"
#include "database/daos/stock/quantity_grid.h"

#include <atomic>

namespace korvo::costing {

namespace {
namespace costing_engine_cpp {

constexpr double threshold = db::cost_layer_order::openThreshold;

// Starts below any real time stamp, so the first receipt of a run keeps its own time.
std::atomic<qint64> gLastSeq { std::numeric_limits<qint64>::min() };

} // namespace costing_engine_cpp
} // namespace

CostingEngine::CostingEngine(db::AppDatabase &db, CostingEnvironment environment, CostingClock clock)
    : m_db(db)
    , m_environment(std::move(environment))
    , m_clock(std::move(clock))
{
}

qint64 CostingEngine::nextSeq(qint64 receivedMicros)
{
    qint64 last = costing_engine_cpp::gLastSeq.load();
    qint64 next = 0;
    do {
        next = receivedMicros > last ? receivedMicros : last + 1;
    } while (!costing_engine_cpp::gLastSeq.compare_exchange_weak(last, next));
    return next;
}

std::optional<db::CostLayer> CostingEngine::receive(qint64 productId, const QString &sourceType,
    double quantity, double unitCost, const ReceiveOptions &options)
{
    if (quantity <= costing_engine_cpp::threshold) {
        return std::nullopt;
    }
    const double cost = std::max(0.0, unitCost);
    const auto nowPoint = nowFrom(m_clock);
    const QDateTime now = dateTimeOf(nowPoint);
    const double snapped
        = db::QuantityGrid::snap(quantity, db::QuantityGrid::scaleFor(m_db.connection(), productId));
    const QString id = options.layerId.value_or(uuid_generator::generateUuidV4());
    const QDateTime receivedAt = options.receivedAt.value_or(now);
    const qint64 receivedMicros
        = options.receivedAt ? options.receivedAt->toMSecsSinceEpoch() * 1000 : microsOf(nowPoint);

    db::CostLayersCompanion layer
        = db::CostLayersCompanion::insert(id, productId, cost, snapped, snapped, sourceType, receivedAt);
    layer.variationId = options.variationId;
    layer.sourceId = options.sourceId;
    layer.receivedSeq = nextSeq(receivedMicros);
    layer.expiryDate = options.expiryDate;
    layer.createdAt = now;
    layer.updatedAt = now;
    db::CostLayersDao &dao = m_db.costLayersDao();
    dao.insertLayer(layer);

    if (options.covers) {
        if (const auto stored = dao.layerById(id)) {
            UncoveredSales(m_db, m_environment, m_clock).cover(*stored);
        }
    }
    // Opening, returned and found stock says nothing about what the goods cost to buy.
    if (sourceType != db::cost_layer_source::opening && sourceType != db::cost_layer_source::saleReturn
        && sourceType != db::cost_layer_source::adjustment) {
        writeLastPurchasePrice(productId, options.variationId, cost);
    }
    refreshAverageCost(productId, options.variationId);
    return dao.layerById(id);
}

double CostingEngine::issue(
    CostingMethod method, qint64 productId, double quantity, const IssueOptions &options)
{
    const double fallback = fallbackCost(productId, options.variationId);
    db::CostLayersDao &dao = m_db.costLayersDao();
    if (quantity <= costing_engine_cpp::threshold) {
        return method == CostingMethod::weightedAverage
            ? dao.averageCost(productId, options.variationId).value_or(fallback)
            : fallback;
    }
    const auto average = dao.averageCost(productId, options.variationId);
    const auto draws = consumeOldestFirst(productId, options.sourceId, options.variationId, quantity);
    refreshAverageCost(productId, options.variationId);

    double unitCost = fallback;
    switch (method) {
    case CostingMethod::fifo:
        unitCost = fifoCost(draws, quantity, fallback);
        break;
    case CostingMethod::weightedAverage:
        unitCost = average.value_or(fallback);
        break;
    case CostingMethod::lastPurchase:
        break;
    }
    if (options.recordsUncovered) {
        double drawn = 0.0;
        for (const Draw &d : draws) {
            drawn += d.quantity;
        }
        const double shortfall = quantity - drawn;
        if (shortfall > costing_engine_cpp::threshold) {
            UncoveredSales(m_db, m_environment, m_clock)
                .record(productId, options.sourceId, options.variationId, shortfall,
                    method == CostingMethod::fifo ? fallback : unitCost);
        }
    }
    return unitCost;
}

std::vector<CostingEngine::Draw> CostingEngine::consumeOldestFirst(
    qint64 productId, const std::optional<QString> &sourceId, qint64 variationId, double quantity)
{
    db::CostLayersDao &dao = m_db.costLayersDao();
    const QDateTime now = dateTimeOf(nowFrom(m_clock));
    std::vector<Draw> draws;
    double wanted = quantity;
    std::optional<qint64> scale;
    for (const db::CostLayer &layer : dao.openLayers(productId, variationId)) {
        if (wanted <= costing_engine_cpp::threshold) {
            break;
        }
        const double draw = std::min(wanted, layer.remainingQuantity);
        if (draw <= costing_engine_cpp::threshold) {
            continue;
        }
        if (!scale) {
            scale = db::QuantityGrid::scaleFor(m_db.connection(), productId);
        }
        dao.setRemaining(layer.id, db::QuantityGrid::snap(layer.remainingQuantity - draw, *scale));
        db::CostLayerConsumptionsCompanion consumption
            = db::CostLayerConsumptionsCompanion::insert(layer.id, draw, layer.unitCost, now);
        consumption.invoiceId = sourceId;
        dao.insertConsumption(consumption);
        draws.push_back({ draw, layer.unitCost });
        wanted -= draw;
    }
    return draws;
}

double CostingEngine::fifoCost(const std::vector<Draw> &draws, double requested, double fallback)
{
    double value = 0.0;
    double weight = 0.0;
    for (const Draw &d : draws) {
        value += d.quantity * d.unitCost;
        weight += d.quantity;
    }
    const double shortfall = requested - weight;
    if (shortfall > costing_engine_cpp::threshold) {
        value += shortfall * fallback;
        weight += shortfall;
    }
    return weight <= costing_engine_cpp::threshold ? fallback : value / weight;
}

void CostingEngine::writeLastPurchasePrice(qint64 productId, qint64 variationId, double unitCost)
{
    if (variationId != 0) {
        db::ProductVariationsCompanion changes;
        changes.purchasePrice = unitCost;
        m_db.productVariations().update(
            m_db.connection(), changes, QStringLiteral("id = ?"), { variationId });
        return;
    }
    db::ProductsCompanion changes;
    changes.purchasePrice = unitCost;
    m_db.products().update(m_db.connection(), changes, QStringLiteral("id = ?"), { productId });
}

std::optional<double> CostingEngine::refreshAverageCost(qint64 productId, qint64 variationId)
{
    const auto average = m_db.costLayersDao().averageCost(productId, variationId);
    if (variationId != 0) {
        db::ProductVariationsCompanion changes;
        changes.averageCost = average;
        m_db.productVariations().update(
            m_db.connection(), changes, QStringLiteral("id = ?"), { variationId });
    } else {
        db::ProductsCompanion changes;
        changes.averageCost = average;
        m_db.products().update(m_db.connection(), changes, QStringLiteral("id = ?"), { productId });
    }
    return average;
}

double CostingEngine::fallbackCost(qint64 productId, qint64 variationId)
{
    db::Connection &c = m_db.connection();
    if (variationId != 0) {
        const db::SqlValue price = c.scalar(
            QStringLiteral("SELECT purchase_price FROM product_variations WHERE id = ?"), { variationId });
        if (const auto *d = std::get_if<double>(&price)) {
            return *d;
        }
        if (const auto *i = std::get_if<qint64>(&price)) {
            return static_cast<double>(*i);
        }
    }
    const db::SqlValue price
        = c.scalar(QStringLiteral("SELECT purchase_price FROM products WHERE id = ?"), { productId });
    if (const auto *d = std::get_if<double>(&price)) {
        return *d;
    }
    if (const auto *i = std::get_if<qint64>(&price)) {
        return static_cast<double>(*i);
    }
    return 0.0;
}

double CostingEngine::averageOrFallback(qint64 productId, qint64 variationId, double fallback)
{
    return m_db.costLayersDao().averageCost(productId, variationId).value_or(fallback);
}

double CostingEngine::estimateFor(
    CostingMethod method, const db::Product &product, const std::optional<db::ProductVariation> &variation)
{
    const double price
        = variation && variation->purchasePrice ? *variation->purchasePrice : product.purchasePrice;
    if (method == CostingMethod::lastPurchase) {
        return price;
    }
    return averageOrFallback(product.id, variation ? variation->id : 0, price);
}

double CostingEngine::inboundAdjustmentCost(qint64 productId, CostingMethod method, qint64 variationId)
{
    const double fallback = fallbackCost(productId, variationId);
    if (method == CostingMethod::lastPurchase) {
        return fallback;
    }
    return averageOrFallback(productId, variationId, fallback);
}

std::optional<QDateTime> CostingEngine::originalExpiryFor(
    const QString &documentId, qint64 productId, qint64 variationId)
{
    db::CostLayersDao &dao = m_db.costLayersDao();
    std::optional<QDateTime> earliest;
    for (const db::CostLayerConsumption &c : dao.consumptionsFor(documentId)) {
        const auto layer = dao.layerById(c.layerId);
        if (!layer || layer->productId != productId || layer->variationId != variationId
            || !layer->expiryDate) {
            continue;
        }
        if (!earliest || layer->expiryDate->toSecsSinceEpoch() < earliest->toSecsSinceEpoch()) {
            earliest = layer->expiryDate;
        }
    }
    return earliest;
}

std::optional<QDateTime> CostingEngine::nextExpiryFor(qint64 productId, qint64 variationId)
{
    const auto open = m_db.costLayersDao().openLayers(productId, variationId);
    if (open.empty()) {
        return std::nullopt;
    }
    return open.front().expiryDate;
}

} // namespace korvo::costing
