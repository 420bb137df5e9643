#pragma once

#include "database/daos/dao.h"
#include "database/tables/people_admin.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace korvo::db {

// Data access for `daily_targets`: the dashboard's sales goal, one row per local calendar day.
class DailyTargetsDao : public Dao {
public:
    using Dao::Dao;

    // A row dated within the local calendar day of `moment` (either of two, when the writer slipped).
    std::optional<DailyTarget> getByDate(const QDateTime &moment) const;
    std::optional<DailyTarget> getTodayTarget() const;
    // Today's row, again after each commit that touches the table. The day is fixed when the
    // watch is made: after midnight it goes on reporting the day it started on.
    std::shared_ptr<QObject> watchTodayTarget(
        QObject *context, std::function<void(std::optional<DailyTarget>)> onResult) const;
    qint64 insert(const DailyTargetsCompanion &entry) const;
    int updateById(qint64 id, const DailyTargetsCompanion &changes) const;
};

} // namespace korvo::db
