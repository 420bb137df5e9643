#include "core/costing/uncovered_sales.h"

#include "core/utils/uuid_generator.h"
#include "database/app_database.h"
#include "database/codecs/cost_layer_order.h"
#include "database/daos/stock/cost_layers_dao.h"
#include "database/daos/stock/quantity_grid.h"

#include <QByteArray>
#include <openssl/evp.h>

namespace korvo::costing {

namespace {
namespace uncovered_sales_cpp {

constexpr double threshold = db::cost_layer_order::openThreshold;

QByteArray md5Hex(const QByteArray &bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, EVP_md5(), nullptr);
    return QByteArray(reinterpret_cast<const char *>(digest), static_cast<qsizetype>(length)).toHex();
}

} // namespace uncovered_sales_cpp
} // namespace

UncoveredSales::UncoveredSales(db::AppDatabase &db, CostingEnvironment environment, CostingClock clock)
    : m_db(db)
    , m_environment(std::move(environment))
    , m_clock(std::move(clock))
{
}

QString UncoveredSales::idFor(const std::optional<QString> &sourceId, qint64 productId, qint64 variationId)
{
    const QString text = QStringLiteral("uncovered|") + sourceId.value_or(QStringLiteral("null"))
        + QLatin1Char('|') + QString::number(productId) + QLatin1Char('|') + QString::number(variationId);
    const QString hex = QString::fromLatin1(uncovered_sales_cpp::md5Hex(text.toUtf8()));
    return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4)
        + QLatin1Char('-') + hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}

QString UncoveredSales::keyOf(qint64 productId, qint64 variationId)
{
    return QString::number(productId) + QLatin1Char(':') + QString::number(variationId);
}

void UncoveredSales::record(qint64 productId, const std::optional<QString> &sourceId, qint64 variationId,
    double shortfall, double provisionalCost)
{
    db::CostLayersDao &dao = m_db.costLayersDao();
    const QString id = idFor(sourceId, productId, variationId);
    const qint64 scale = db::QuantityGrid::scaleFor(m_db.connection(), productId);
    const auto existing = dao.layerById(id);
    if (!existing) {
        const auto now = nowFrom(m_clock);
        const QDateTime at = dateTimeOf(now);
        const double quantity = db::QuantityGrid::snap(-db::QuantityGrid::snap(shortfall, scale), scale);
        db::CostLayersCompanion layer
            = db::CostLayersCompanion::insert(id, productId, std::max(0.0, provisionalCost), quantity,
                quantity, QString(db::cost_layer_source::uncovered), at);
        layer.variationId = variationId;
        layer.sourceId = sourceId;
        layer.receivedSeq = microsOf(now);
        layer.expiryDate = std::nullopt;
        layer.createdAt = at;
        dao.insertLayer(layer);
        return;
    }
    // A later line of the same sale: one layer, its cost the quantity-weighted mean.
    const double oldShort = -existing->quantity;
    db::CostLayersCompanion changes;
    const double weight = oldShort + shortfall;
    changes.unitCost = weight != 0.0 ? (existing->unitCost * oldShort + provisionalCost * shortfall) / weight
                                     : existing->unitCost;
    changes.quantity = db::QuantityGrid::snap(existing->quantity - shortfall, scale);
    changes.remainingQuantity = db::QuantityGrid::snap(existing->remainingQuantity - shortfall, scale);
    m_db.costLayers().update(m_db.connection(), changes, QStringLiteral("id = ?"), { id });
}

double UncoveredSales::cover(const db::CostLayer &layer)
{
    using uncovered_sales_cpp::threshold;
    if (layer.remainingQuantity <= threshold) {
        return 0.0;
    }
    db::CostLayersDao &dao = m_db.costLayersDao();
    const qint64 scale = db::QuantityGrid::scaleFor(m_db.connection(), layer.productId);
    const QDateTime now = dateTimeOf(nowFrom(m_clock));
    const bool variances = m_environment.writesVariances();
    double settled = 0.0;
    for (const db::CostLayer &open : dao.uncoveredFor(layer.productId, layer.variationId)) {
        if (layer.remainingQuantity - settled <= threshold) {
            break;
        }
        const double take = std::min(-open.remainingQuantity, layer.remainingQuantity - settled);
        dao.setRemaining(open.id, db::QuantityGrid::snap(open.remainingQuantity + take, scale));
        db::CostLayerConsumptionsCompanion consumption
            = db::CostLayerConsumptionsCompanion::insert(layer.id, take, layer.unitCost, now);
        consumption.invoiceId = open.sourceId;
        dao.insertConsumption(consumption);
        if (variances) {
            db::CostVariancesCompanion variance = db::CostVariancesCompanion::insert(
                uuid_generator::generateUuidV4(), layer.productId, QString(db::cost_variance_kind::cover),
                take, (layer.unitCost - open.unitCost) * take, now);
            variance.variationId = layer.variationId;
            variance.sourceId = layer.sourceId;
            variance.relatedId = open.sourceId;
            dao.insertVariance(variance);
        }
        settled += take;
    }
    if (settled > threshold) {
        dao.setRemaining(layer.id, db::QuantityGrid::snap(layer.remainingQuantity - settled, scale));
    }
    return settled;
}

QHash<QString, double> UncoveredSales::drawnFrom(const QString &sourceId)
{
    db::CostLayersDao &dao = m_db.costLayersDao();
    QHash<QString, QString> keyOfLayer;
    QStringList ids;
    for (const db::CostLayer &layer : dao.layersFromSource(sourceId)) {
        if (layer.sourceType == db::cost_layer_source::uncovered) {
            continue;
        }
        keyOfLayer.insert(layer.id, keyOf(layer.productId, layer.variationId));
        ids.append(layer.id);
    }
    QHash<QString, double> drawn;
    for (const db::CostLayerConsumption &c : dao.consumptionsOn(ids)) {
        drawn[keyOfLayer.value(c.layerId)] += c.quantity;
    }
    for (auto it = drawn.begin(); it != drawn.end();) {
        it = it.value() <= uncovered_sales_cpp::threshold ? drawn.erase(it) : std::next(it);
    }
    return drawn;
}

void UncoveredSales::reopenCoversBy(const QString &sourceId)
{
    db::CostLayersDao &dao = m_db.costLayersDao();
    QHash<QString, db::CostLayer> layers;
    QStringList ids;
    for (db::CostLayer &layer : dao.layersFromSource(sourceId)) {
        if (layer.sourceType == db::cost_layer_source::uncovered) {
            continue;
        }
        ids.append(layer.id);
        layers.insert(layer.id, std::move(layer));
    }
    if (ids.isEmpty()) {
        return;
    }
    for (const db::CostLayerConsumption &c : dao.consumptionsOn(ids)) {
        if (!c.invoiceId) {
            continue;
        }
        const db::CostLayer &layer = layers[c.layerId];
        const auto open = dao.layerById(idFor(c.invoiceId, layer.productId, layer.variationId));
        if (!open) {
            continue;
        }
        const qint64 scale = db::QuantityGrid::scaleFor(m_db.connection(), layer.productId);
        dao.setRemaining(open->id, db::QuantityGrid::snap(open->remainingQuantity - c.quantity, scale));
        dao.deleteConsumption(c.id);
    }
}

} // namespace korvo::costing
