#include "database/daos/stock/cost_layers_dao.h"

#include "database/app_database.h"
#include "database/codecs/cost_layer_order.h"
#include "database/daos/in_list.h"
#include "database/layer/field_codec.h"

namespace korvo::db {

void CostLayersDao::insertLayer(const CostLayersCompanion &layer)
{
    db().costLayers().insert(connection(), layer, InsertMode::Replace);
}

std::optional<CostLayer> CostLayersDao::layerById(const QString &id)
{
    auto rows = db().costLayers().select(connection(), QStringLiteral("WHERE id = ? LIMIT 1"), { id });
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

void CostLayersDao::setRemaining(const QString &id, double quantity)
{
    CostLayersCompanion changes;
    changes.remainingQuantity = quantity;
    changes.updatedAt = QDateTime::currentDateTime();
    db().costLayers().update(connection(), changes, QStringLiteral("id = ?"), { id });
}

void CostLayersDao::deleteLayer(const QString &id)
{
    db().costLayers().deleteWhere(connection(), QStringLiteral("id = ?"), { id });
}

std::vector<CostLayer> CostLayersDao::openLayers(qint64 productId, qint64 variationId)
{
    return db().costLayers().select(connection(),
        QString(
            QStringLiteral("WHERE product_id = ? AND variation_id = ? AND remaining_quantity > ? ORDER BY ")
            + cost_layer_order::drawingOrderSql),
        { productId, variationId, cost_layer_order::openThreshold });
}

std::optional<double> CostLayersDao::averageCost(qint64 productId, qint64 variationId)
{
    double value = 0.0;
    double quantity = 0.0;
    for (const CostLayer &layer : openLayers(productId, variationId)) {
        value += layer.remainingQuantity * layer.unitCost;
        quantity += layer.remainingQuantity;
    }
    if (quantity <= cost_layer_order::openThreshold) {
        return std::nullopt;
    }
    return value / quantity;
}

std::vector<CostLayer> CostLayersDao::uncoveredFor(qint64 productId, qint64 variationId)
{
    return db().costLayers().select(connection(),
        QStringLiteral(
            "WHERE product_id = ? AND variation_id = ? AND source_type = ? AND remaining_quantity < ? "
            "ORDER BY received_seq"),
        { productId, variationId, QString(cost_layer_source::uncovered), -cost_layer_order::openThreshold });
}

std::vector<CostLayer> CostLayersDao::layersFromSource(const QString &sourceId)
{
    return db().costLayers().select(connection(), QStringLiteral("WHERE source_id = ?"), { sourceId });
}

int CostLayersDao::deleteLayersFromSource(const QString &sourceId)
{
    return db().costLayers().deleteWhere(connection(), QStringLiteral("source_id = ?"), { sourceId });
}

bool CostLayersDao::hasAnyLayer(qint64 productId, qint64 variationId)
{
    return !connection()
                .select(QStringLiteral(
                            "SELECT 1 FROM cost_layers WHERE product_id = ? AND variation_id = ? LIMIT 1"),
                    { productId, variationId })
                .empty();
}

namespace cost_layers_dao_cpp {

void collectNearest(const std::vector<ResultRow> &rows, QHash<qint64, QDateTime> &out)
{
    for (const ResultRow &row : rows) {
        const SqlValue nearest = row.value(QStringLiteral("nearest"));
        if (isNull(nearest)) {
            continue;
        }
        out.insert(row.intValue(QStringLiteral("product_id")), FieldCodec<QDateTime>::fromSql(nearest));
    }
}

const QString kNearestSelect = QStringLiteral(
    "SELECT product_id, MIN(expiry_date) AS nearest FROM cost_layers WHERE remaining_quantity > ? "
    "AND expiry_date IS NOT NULL ");

} // namespace cost_layers_dao_cpp

QHash<qint64, QDateTime> CostLayersDao::nearestExpiries()
{
    QHash<qint64, QDateTime> out;
    cost_layers_dao_cpp::collectNearest(
        connection().select(cost_layers_dao_cpp::kNearestSelect + QStringLiteral("GROUP BY product_id"),
            { cost_layer_order::openThreshold }),
        out);
    return out;
}

QHash<qint64, QDateTime> CostLayersDao::nearestExpiriesFor(const QList<qint64> &productIds)
{
    QHash<qint64, QDateTime> out;
    for (qsizetype from = 0; from < productIds.size(); from += in_list::kChunkSize) {
        const QList<qint64> chunk = productIds.mid(from, in_list::kChunkSize);
        std::vector<SqlValue> args { cost_layer_order::openThreshold };
        for (qint64 id : chunk) {
            args.emplace_back(id);
        }
        cost_layers_dao_cpp::collectNearest(
            connection().select(cost_layers_dao_cpp::kNearestSelect + QStringLiteral("AND product_id IN (")
                    + in_list::placeholders(chunk.size()) + QStringLiteral(") GROUP BY product_id"),
                args),
            out);
    }
    return out;
}

qint64 CostLayersDao::insertConsumption(const CostLayerConsumptionsCompanion &consumption)
{
    return db().costLayerConsumptions().insert(connection(), consumption);
}

std::vector<CostLayerConsumption> CostLayersDao::consumptionsFor(const QString &documentId)
{
    return db().costLayerConsumptions().select(
        connection(), QStringLiteral("WHERE invoice_id = ?"), { documentId });
}

int CostLayersDao::deleteConsumptionsFor(const QString &documentId)
{
    return db().costLayerConsumptions().deleteWhere(
        connection(), QStringLiteral("invoice_id = ?"), { documentId });
}

std::vector<CostLayerConsumption> CostLayersDao::consumptionsOn(const QStringList &layerIds)
{
    if (layerIds.isEmpty()) {
        return {};
    }
    std::vector<CostLayerConsumption> out;
    // Chunks keep the bound variables of one statement few; the merge keeps the order.
    constexpr qsizetype chunk = 500;
    for (qsizetype start = 0; start < layerIds.size(); start += chunk) {
        const QStringList part = layerIds.mid(start, chunk);
        QString marks;
        std::vector<SqlValue> args;
        for (const QString &id : part) {
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            args.emplace_back(id);
        }
        auto rows = db().costLayerConsumptions().select(connection(),
            QString(
                QStringLiteral("WHERE layer_id IN (") + marks + QStringLiteral(") ORDER BY consumed_at, id")),
            args);
        out.insert(out.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    }
    if (layerIds.size() > chunk) {
        std::stable_sort(
            out.begin(), out.end(), [](const CostLayerConsumption &a, const CostLayerConsumption &b) {
                const qint64 sa = a.consumedAt.toSecsSinceEpoch();
                const qint64 sb = b.consumedAt.toSecsSinceEpoch();
                return sa != sb ? sa < sb : a.id < b.id;
            });
    }
    return out;
}

void CostLayersDao::updateConsumption(qint64 id, const CostLayerConsumptionsCompanion &changes)
{
    db().costLayerConsumptions().update(connection(), changes, QStringLiteral("id = ?"), { id });
}

void CostLayersDao::deleteConsumption(qint64 id)
{
    db().costLayerConsumptions().deleteWhere(connection(), QStringLiteral("id = ?"), { id });
}

void CostLayersDao::insertVariance(const CostVariancesCompanion &variance)
{
    db().costVariances().insert(connection(), variance, InsertMode::Replace);
}

int CostLayersDao::deleteVariancesOf(const QString &documentId)
{
    return db().costVariances().deleteWhere(
        connection(), QStringLiteral("source_id = ? OR related_id = ?"), { documentId, documentId });
}

double CostLayersDao::varianceBetween(const QDateTime &from, const QDateTime &to)
{
    return FieldCodec<double>::fromSql(connection().scalar(
        QStringLiteral(
            "SELECT COALESCE(SUM(amount), 0.0) FROM cost_variances WHERE occurred_at BETWEEN ? AND ?"),
        { FieldCodec<QDateTime>::toSql(from), FieldCodec<QDateTime>::toSql(to) }));
}

} // namespace korvo::db
