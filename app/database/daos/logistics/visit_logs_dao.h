#pragma once

#include "database/daos/dao.h"
#include "database/tables/logistics_routes.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvo::db {

// Data access for `visit_logs`.
class VisitLogsDao : public Dao {
public:
    using Dao::Dao;

    // A log whose id is already stored is skipped; the stored one stays.
    void insertLog(const VisitLogsCompanion &log) const;
    // The logs of the calendar day of `day` (taken in its own zone), from local midnight to the
    // next, in the order they happened; one user's when given.
    std::vector<VisitLog> logsOn(const QDateTime &day, std::optional<qint64> userId = std::nullopt) const;
    std::shared_ptr<QObject> watchLogsOn(const QDateTime &day, QObject *context,
        std::function<void(std::vector<VisitLog>)> onResult,
        std::optional<qint64> userId = std::nullopt) const;
};

} // namespace korvo::db
