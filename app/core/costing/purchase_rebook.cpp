#include "core/costing/purchase_rebook.h"

#include "core/costing/costing_engine.h"
#include "core/costing/costing_refusal.h"
#include "core/costing/uncovered_sales.h"
#include "core/utils/uuid_generator.h"
#include "database/app_database.h"
#include "database/codecs/cost_layer_order.h"
#include "database/daos/stock/cost_layers_dao.h"
#include "database/daos/stock/quantity_grid.h"

#include <algorithm>
#include <cmath>

namespace korvo::costing {

namespace {
namespace purchase_rebook_cpp {

constexpr double threshold = db::cost_layer_order::openThreshold;

// A purchase's layers, or a sale return's: what an edited document brought in.
bool broughtIn(const QString &sourceType)
{
    return sourceType == db::cost_layer_source::purchase || sourceType == db::cost_layer_source::saleReturn;
}

QString belowDrawn()
{
    return QStringLiteral("invoice_purchase_below_drawn");
}

} // namespace purchase_rebook_cpp
} // namespace

PurchaseRebook::PurchaseRebook(db::AppDatabase &db, CostingEnvironment environment, CostingClock clock)
    : m_db(db)
    , m_environment(std::move(environment))
    , m_clock(std::move(clock))
{
}

void PurchaseRebook::assertUndrawn(const QString &purchaseId)
{
    if (!UncoveredSales(m_db, m_environment, m_clock).drawnFrom(purchaseId).isEmpty()) {
        throw CostingRefusal(QStringLiteral("invoice_purchase_drawn"));
    }
}

void PurchaseRebook::assertCovers(const QString &purchaseId, const std::vector<EditedLine> &lines)
{
    const auto drawn = UncoveredSales(m_db, m_environment, m_clock).drawnFrom(purchaseId);
    if (drawn.isEmpty()) {
        return;
    }
    QHash<QString, double> edited;
    for (const EditedLine &line : lines) {
        if (!line.productId) {
            continue;
        }
        edited[UncoveredSales::keyOf(*line.productId, line.variationId)]
            += line.quantity * line.conversionFactor.value_or(1.0);
    }
    for (auto it = drawn.cbegin(); it != drawn.cend(); ++it) {
        if (edited.value(it.key(), 0.0) < it.value() - purchase_rebook_cpp::threshold) {
            throw CostingRefusal(purchase_rebook_cpp::belowDrawn());
        }
    }
}

PurchaseRebook::Before PurchaseRebook::readBefore(const QString &purchaseId)
{
    db::CostLayersDao &dao = m_db.costLayersDao();
    Before before;
    QStringList ids;
    for (db::CostLayer &layer : dao.layersFromSource(purchaseId)) {
        if (!purchase_rebook_cpp::broughtIn(layer.sourceType)) {
            continue;
        }
        ids.append(layer.id);
        before.oldLayers.insert(layer.id, std::move(layer));
    }
    before.draws = dao.consumptionsOn(ids);
    return before;
}

void PurchaseRebook::moveDraws(const QString &purchaseId, const Before &before)
{
    db::CostLayersDao &dao = m_db.costLayersDao();
    std::vector<db::CostLayer> fresh;
    for (db::CostLayer &layer : dao.layersFromSource(purchaseId)) {
        if (purchase_rebook_cpp::broughtIn(layer.sourceType) && !before.oldLayers.contains(layer.id)) {
            fresh.push_back(std::move(layer));
        }
    }
    std::stable_sort(fresh.begin(), fresh.end(),
        [](const db::CostLayer &a, const db::CostLayer &b) { return a.receivedSeq < b.receivedSeq; });
    std::vector<double> free;
    for (const db::CostLayer &layer : fresh) {
        free.push_back(layer.remainingQuantity);
    }
    const QDateTime now = dateTimeOf(nowFrom(m_clock));

    for (const db::CostLayerConsumption &draw : before.draws) {
        const auto oldIt = before.oldLayers.constFind(draw.layerId);
        if (oldIt == before.oldLayers.cend()) {
            continue;
        }
        const db::CostLayer &old = oldIt.value();
        double wanted = draw.quantity;
        bool first = true;
        for (size_t i = 0; i < fresh.size() && wanted > purchase_rebook_cpp::threshold; ++i) {
            const db::CostLayer &layer = fresh[i];
            if (layer.productId != old.productId || layer.variationId != old.variationId
                || free[i] <= purchase_rebook_cpp::threshold) {
                continue;
            }
            const double part = std::min(wanted, free[i]);
            if (first) {
                db::CostLayerConsumptionsCompanion changes;
                changes.layerId = layer.id;
                changes.quantity = part;
                changes.unitCost = layer.unitCost;
                dao.updateConsumption(draw.id, changes);
                first = false;
            } else {
                db::CostLayerConsumptionsCompanion extra = db::CostLayerConsumptionsCompanion::insert(
                    layer.id, part, layer.unitCost, draw.consumedAt);
                extra.invoiceId = draw.invoiceId;
                dao.insertConsumption(extra);
            }
            free[i] -= part;
            dao.setRemaining(layer.id,
                db::QuantityGrid::snap(
                    free[i], db::QuantityGrid::scaleFor(m_db.connection(), layer.productId)));
            recordPriceEdit(purchaseId, layer, draw, part, now);
            wanted -= part;
        }
        if (wanted > purchase_rebook_cpp::threshold) {
            throw CostingRefusal(purchase_rebook_cpp::belowDrawn());
        }
    }

    for (auto it = before.oldLayers.cbegin(); it != before.oldLayers.cend(); ++it) {
        dao.deleteLayer(it.key());
    }
    CostingEngine engine(m_db, m_environment, m_clock);
    UncoveredSales uncovered(m_db, m_environment, m_clock);
    for (const db::CostLayer &layer : fresh) {
        if (const auto current = dao.layerById(layer.id)) {
            uncovered.cover(*current);
        }
        engine.refreshAverageCost(layer.productId, layer.variationId);
    }
}

void PurchaseRebook::recordPriceEdit(const QString &purchaseId, const db::CostLayer &newLayer,
    const db::CostLayerConsumption &draw, double quantity, const QDateTime &now)
{
    if (!m_environment.writesVariances()) {
        return;
    }
    const double amount = (newLayer.unitCost - draw.unitCost) * quantity;
    if (std::fabs(amount) <= 0.00005) {
        return;
    }
    db::CostVariancesCompanion variance = db::CostVariancesCompanion::insert(uuid_generator::generateUuidV4(),
        newLayer.productId, QString(db::cost_variance_kind::priceEdit), quantity, amount, now);
    variance.variationId = newLayer.variationId;
    variance.sourceId = purchaseId;
    variance.relatedId = draw.invoiceId;
    m_db.costLayersDao().insertVariance(variance);
}

} // namespace korvo::costing
