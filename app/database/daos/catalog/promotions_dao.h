#pragma once

#include "database/daos/dao.h"
#include "database/tables/catalogue_pricing.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace korvo::db {

// Data access for `promotions`: stores and lists the rules; choosing one for a cart is the
// promotion engine's.
class PromotionsDao : public Dao {
public:
    using Dao::Dao;

    // Every rule, active or not, valid or not.
    std::vector<Promotion> allPromotions() const;
    // Active rules first, then by name.
    std::shared_ptr<QObject> watchAll(
        QObject *context, std::function<void(std::vector<Promotion>)> onResult) const;
    std::optional<Promotion> byId(const QString &id) const;
    // Insert, or update the given columns of the rule with that id; answers the row id.
    qint64 upsert(const PromotionsCompanion &cs) const;
    int deleteById(const QString &id) const;
    // Pulled changes, in one transaction: rules held back (unsent local writes) are neither
    // written nor deleted; the others are replaced whole, then the reported deletions run.
    void applyServerDelta(const QStringList &deletedIds, const QSet<QString> &heldIds,
        const std::vector<PromotionsCompanion> &changes) const;
};

} // namespace korvo::db
