#pragma once

#include "core/costing/costing_clock.h"
#include "core/costing/costing_environment.h"
#include "database/tables/stock_costing.h"

#include <QHash>
#include <QString>
#include <optional>
#include <type_traits>
#include <vector>

namespace korvo::db {
class AppDatabase;
}

namespace korvo::costing {

// Keeps a purchase consistent once later documents drew from its layers: deleting it is
// refused, an edit must still cover what was drawn, and an accepted edit moves every draw
// from the old layers onto the new ones. Runs inside the caller's transaction; a refusal
// rolls the edit back.
class PurchaseRebook {
public:
    PurchaseRebook(db::AppDatabase &db, CostingEnvironment environment, CostingClock clock = {});

    // What the edit check needs of an edited line.
    struct EditedLine {
        std::optional<qint64> productId;
        qint64 variationId = 0;
        double quantity = 0.0;
        std::optional<double> conversionFactor;
    };

    void assertUndrawn(const QString &purchaseId);
    void assertCovers(const QString &purchaseId, const std::vector<EditedLine> &lines);

    // `action` costs the edited lines again (receipts without covering) and returns them.
    template <typename Action>
    auto run(const QString &purchaseId, Action &&action) -> std::invoke_result_t<Action &>
    {
        const Before before = readBefore(purchaseId);
        if constexpr (std::is_void_v<std::invoke_result_t<Action &>>) {
            action();
            moveDraws(purchaseId, before);
        } else {
            auto result = action();
            moveDraws(purchaseId, before);
            return result;
        }
    }

private:
    struct Before {
        QHash<QString, db::CostLayer> oldLayers;
        std::vector<db::CostLayerConsumption> draws;
    };
    Before readBefore(const QString &purchaseId);
    void moveDraws(const QString &purchaseId, const Before &before);
    void recordPriceEdit(const QString &purchaseId, const db::CostLayer &newLayer,
        const db::CostLayerConsumption &draw, double quantity, const QDateTime &now);

    db::AppDatabase &m_db;
    CostingEnvironment m_environment;
    CostingClock m_clock;
};

} // namespace korvo::costing
