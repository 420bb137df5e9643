#pragma once

#include "core/costing/costing_clock.h"
#include "core/costing/costing_environment.h"
#include "core/costing/costing_method.h"
#include "database/tables/catalogue_products.h"
#include "database/tables/products.h"
#include "database/tables/stock_costing.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace korvo::db {
class AppDatabase;
}

namespace korvo::costing {

// Values stock through cost layers. Receipts become layers; issues draw open layers in
// expiry-then-age order and report a unit cost by the company's method. It opens no
// transaction: callers run it inside the transaction that writes their document, so a
// failure anywhere leaves no costing behind. Quantities are in base units.
class CostingEngine {
public:
    CostingEngine(db::AppDatabase &db, CostingEnvironment environment, CostingClock clock = {});

    struct ReceiveOptions {
        bool covers = true;
        std::optional<QDateTime> expiryDate;
        std::optional<QString> layerId;
        std::optional<QDateTime> receivedAt;
        std::optional<QString> sourceId;
        qint64 variationId = 0;
    };
    // The stored layer after covering, or none when the quantity is nothing.
    std::optional<db::CostLayer> receive(qint64 productId, const QString &sourceType, double quantity,
        double unitCost, const ReceiveOptions &options);
    std::optional<db::CostLayer> receive(
        qint64 productId, const QString &sourceType, double quantity, double unitCost)
    {
        return receive(productId, sourceType, quantity, unitCost, ReceiveOptions {});
    }

    struct IssueOptions {
        bool recordsUncovered = false;
        std::optional<QString> sourceId;
        qint64 variationId = 0;
    };
    double issue(CostingMethod method, qint64 productId, double quantity, const IssueOptions &options);
    double issue(CostingMethod method, qint64 productId, double quantity)
    {
        return issue(method, productId, quantity, IssueOptions {});
    }

    // Writes the open layers' average to the product (or variation); none when nothing is on hand.
    std::optional<double> refreshAverageCost(qint64 productId, qint64 variationId);
    // The purchase price to fall back on: the variation's when it has one, else the product's.
    double fallbackCost(qint64 productId, qint64 variationId);
    double estimateFor(CostingMethod method, const db::Product &product,
        const std::optional<db::ProductVariation> &variation);
    double inboundAdjustmentCost(qint64 productId, CostingMethod method, qint64 variationId);
    // The earliest expiry among the layers the document drew of this product and variation.
    std::optional<QDateTime> originalExpiryFor(
        const QString &documentId, qint64 productId, qint64 variationId);
    std::optional<QDateTime> nextExpiryFor(qint64 productId, qint64 variationId);

    // Undoes every costing effect of the document (its draws, its layers, the covers its
    // stock made, its variances).
    void reverse(const QString &documentId);

    // Receiving order: the receipt time in microseconds, or one past the last sequence given
    // out in this run when that is not later. Strictly increasing within a run.
    static qint64 nextSeq(qint64 receivedMicros);

    struct Draw {
        double quantity = 0.0;
        double unitCost = 0.0;
    };
    // Draw-weighted mean cost, a shortfall counted at the fallback.
    static double fifoCost(const std::vector<Draw> &draws, double requested, double fallback);

private:
    std::vector<Draw> consumeOldestFirst(
        qint64 productId, const std::optional<QString> &sourceId, qint64 variationId, double quantity);
    void writeLastPurchasePrice(qint64 productId, qint64 variationId, double unitCost);
    double averageOrFallback(qint64 productId, qint64 variationId, double fallback);

    db::AppDatabase &m_db;
    CostingEnvironment m_environment;
    CostingClock m_clock;
};

} // namespace korvo::costing
