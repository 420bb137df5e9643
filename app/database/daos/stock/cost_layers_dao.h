#pragma once

#include "database/daos/dao.h"
#include "database/tables/stock_costing.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvo::db {

// Data access for the costing tables: `cost_layers`, `cost_layer_consumptions` and
// `cost_variances`. Opens no transaction: it runs inside the caller's.
class CostLayersDao : public Dao {
public:
    using Dao::Dao;

    // Layers.
    void insertLayer(const CostLayersCompanion &layer);
    std::optional<CostLayer> layerById(const QString &id);
    // Stamps `updated_at`: the pull tells touched uncovered layers from untouched ones by it.
    void setRemaining(const QString &id, double quantity);
    void deleteLayer(const QString &id);
    // Open layers (more than the threshold remaining) in drawing order.
    std::vector<CostLayer> openLayers(qint64 productId, qint64 variationId);
    // Remaining-weighted mean unit cost of the open layers; none when nothing is on hand.
    std::optional<double> averageCost(qint64 productId, qint64 variationId);
    // Uncovered layers still waiting to be covered, oldest first.
    std::vector<CostLayer> uncoveredFor(qint64 productId, qint64 variationId);
    std::vector<CostLayer> layersFromSource(const QString &sourceId);
    int deleteLayersFromSource(const QString &sourceId);
    bool hasAnyLayer(qint64 productId, qint64 variationId);
    // Product id to the earliest expiry of its open dated layers, all variations merged.
    QHash<qint64, QDateTime> nearestExpiries();
    // The same for the given products only (a page of a product list).
    QHash<qint64, QDateTime> nearestExpiriesFor(const QList<qint64> &productIds);

    // Consumptions.
    qint64 insertConsumption(const CostLayerConsumptionsCompanion &consumption);
    std::vector<CostLayerConsumption> consumptionsFor(const QString &documentId);
    int deleteConsumptionsFor(const QString &documentId);
    // Oldest first (`consumed_at`, then `id`).
    std::vector<CostLayerConsumption> consumptionsOn(const QStringList &layerIds);
    void updateConsumption(qint64 id, const CostLayerConsumptionsCompanion &changes);
    void deleteConsumption(qint64 id);

    // Variances.
    void insertVariance(const CostVariancesCompanion &variance);
    // Those the document caused and those that corrected its own cost.
    int deleteVariancesOf(const QString &documentId);
    // Both ends included; 0 without variances.
    double varianceBetween(const QDateTime &from, const QDateTime &to);
};

} // namespace korvo::db
