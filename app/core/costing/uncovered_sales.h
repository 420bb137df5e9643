#pragma once

#include "core/costing/costing_clock.h"
#include "database/tables/stock_costing.h"

#include <QHash>
#include <QString>
#include <optional>

namespace korvo::db {
class AppDatabase;
}

namespace korvo::costing {

// Sales that found no stock. What a sale could not draw is booked as an uncovered layer (a
// negative remaining quantity at a provisional cost); the next receipt of that product and
// variation settles the oldest such quantities first. Runs inside the caller's transaction.
class UncoveredSales {
public:
    explicit UncoveredSales(db::AppDatabase &db, CostingClock clock = {});

    // The uncovered layer's id: one per sale, product and variation, shaped like a UUID.
    static QString idFor(const std::optional<QString> &sourceId, qint64 productId, qint64 variationId);
    // Whether this device writes cost variances itself (offline-only mode).
    static bool ownsVariances();

    void record(qint64 productId, const std::optional<QString> &sourceId, qint64 variationId,
        double shortfall, double provisionalCost);
    // Lets a fresh layer settle earlier shortfalls; returns the quantity settled.
    double cover(const db::CostLayer &layer);
    // What documents drew from the source's layers, keyed "productId:variationId".
    QHash<QString, double> drawnFrom(const QString &sourceId);
    // Gives every draw on the source's layers by a sale with an uncovered layer back to that
    // layer, and forgets the draw.
    void reopenCoversBy(const QString &sourceId);

    static QString keyOf(qint64 productId, qint64 variationId);

private:
    db::AppDatabase &m_db;
    CostingClock m_clock;
};

} // namespace korvo::costing
