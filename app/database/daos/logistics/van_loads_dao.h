#pragma once

#include "database/daos/dao.h"
#include "database/tables/logistics_vans.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvo::db {

// Data access for `van_loads` and their lines (`van_load_lines`).
class VanLoadsDao : public Dao {
public:
    using Dao::Dao;

    std::optional<VanLoad> loadById(const QString &loadId) const;
    // In the order they were saved.
    std::vector<VanLoadLine> linesOf(const QString &loadId) const;
    // Newest request first, undated loads last; each filter applies when given.
    std::shared_ptr<QObject> watchOf(QObject *context, std::function<void(std::vector<VanLoad>)> onResult,
        const std::optional<QString> &vanId = std::nullopt,
        const std::optional<QString> &status = std::nullopt) const;
    // Inserts the load or updates the columns it gives, and replaces all its lines.
    void saveLoad(const VanLoadsCompanion &load, const std::vector<VanLoadLinesCompanion> &lines) const;
    void deleteLoad(const QString &loadId) const;
};

} // namespace korvo::db
