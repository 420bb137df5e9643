// CostingEngine::reverse: undoing one document's costing.
#include "core/costing/costing_engine.h"
#include "core/costing/uncovered_sales.h"
#include "database/app_database.h"
#include "database/daos/stock/cost_layers_dao.h"
#include "database/daos/stock/quantity_grid.h"

#include <QList>
#include <QSet>

namespace korvo::costing {

void CostingEngine::reverse(const QString &documentId)
{
    db::CostLayersDao &dao = m_db.costLayersDao();
    UncoveredSales(m_db, m_environment, m_clock).reopenCoversBy(documentId);
    dao.deleteVariancesOf(documentId);

    // Each product and variation once, in the order first met.
    QList<std::pair<qint64, qint64>> touched;
    QSet<QString> seen;
    const auto touch = [&](qint64 productId, qint64 variationId) {
        if (!seen.contains(UncoveredSales::keyOf(productId, variationId))) {
            seen.insert(UncoveredSales::keyOf(productId, variationId));
            touched.append({ productId, variationId });
        }
    };

    for (const db::CostLayerConsumption &c : dao.consumptionsFor(documentId)) {
        const auto layer = dao.layerById(c.layerId);
        if (!layer) {
            continue; // its layer went with its own document; nothing to give back to
        }
        // Never above what the layer was received with.
        const double back = std::min(layer->remainingQuantity + c.quantity, layer->quantity);
        dao.setRemaining(layer->id,
            db::QuantityGrid::snap(back, db::QuantityGrid::scaleFor(m_db.connection(), layer->productId)));
        touch(layer->productId, layer->variationId);
    }
    dao.deleteConsumptionsFor(documentId);

    for (const db::CostLayer &layer : dao.layersFromSource(documentId)) {
        touch(layer.productId, layer.variationId);
    }
    dao.deleteLayersFromSource(documentId);

    for (const auto &[productId, variationId] : touched) {
        refreshAverageCost(productId, variationId);
    }
}

} // namespace korvo::costing
