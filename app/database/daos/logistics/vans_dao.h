#pragma once

#include "database/daos/dao.h"
#include "database/tables/logistics_vans.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvo::db {

// What a van's warehouse holds: distinct products with stock above zero, and their value at
// the products' purchase prices.
struct VanStockSummary {
    qint64 items = 0;
    double value = 0.0;

    bool operator==(const VanStockSummary &) const = default;
};

// Data access for `vans` and their par levels (`van_par_levels`).
class VansDao : public Dao {
public:
    using Dao::Dao;

    // By name.
    std::vector<Van> allVans() const;
    std::shared_ptr<QObject> watchAll(QObject *context, std::function<void(std::vector<Van>)> onResult) const;
    std::optional<Van> vanById(const QString &vanId) const;
    // The active van the user drives; with several, any one of them.
    std::optional<Van> activeVanOf(qint64 userId) const;
    std::shared_ptr<QObject> watchActiveVanOf(
        qint64 userId, QObject *context, std::function<void(std::optional<Van>)> onResult) const;
    std::vector<VanParLevel> parLevelsOf(const QString &vanId) const;

    // Inserts the van or updates the columns the change set gives, and replaces its par levels.
    void saveVan(const VansCompanion &van, const std::vector<VanParLevelsCompanion> &parLevels) const;
    // Makes the local vans the server's list, except the held-back ones (unsent local changes),
    // which stay exactly as they are. A van missing from `parLevels` ends with none.
    void replaceAllFromServer(const std::vector<VansCompanion> &vans,
        const QHash<QString, std::vector<VanParLevelsCompanion>> &parLevels,
        const QSet<QString> &heldBack) const;

    // Stock summaries of the given warehouses, again after every change of stock or products.
    // A warehouse without positive stock has no entry; an empty list gets one empty map.
    std::shared_ptr<QObject> watchStockSummaries(const std::vector<qint64> &warehouseIds, QObject *context,
        std::function<void(QHash<qint64, VanStockSummary>)> onResult) const;

private:
    void replaceParLevels(const QString &vanId, const std::vector<VanParLevelsCompanion> &parLevels) const;
};

} // namespace korvo::db
