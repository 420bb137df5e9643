#pragma once

#include "core/costing/costing_clock.h"
#include "core/costing/costing_environment.h"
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
    UncoveredSales(db::AppDatabase &db, CostingEnvironment environment, CostingClock clock = {});

    // The uncovered layer's id: one per sale, product and variation, shaped like a UUID.
    static QString idFor(const std::optional<QString> &sourceId, qint64 productId, qint64 variationId);

    void record(qint64 productId, const std::optional<QString> &sourceId, qint64 variationId,
        double shortfall, double provisionalCost);
    // Lets a fresh layer settle earlier shortfalls; returns the quantity settled. A "cover"
    // variance is written for each only where the device owns variances.
    double cover(const db::CostLayer &layer);
    // What documents drew from the source's layers, keyed "productId:variationId".
    QHash<QString, double> drawnFrom(const QString &sourceId);
    // Gives every draw on the source's layers by a sale with an uncovered layer back to that
    // layer, and forgets the draw.
    void reopenCoversBy(const QString &sourceId);

    static QString keyOf(qint64 productId, qint64 variationId);

private:
    db::AppDatabase &m_db;
    CostingEnvironment m_environment;
    CostingClock m_clock;
};

} // namespace korvo::costing
