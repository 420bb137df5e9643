#include "database/daos/people/daily_targets_dao.h"

#include "database/app_database.h"
#include "database/daos/people/people_sql.h"

namespace korvo::db {

std::optional<DailyTarget> DailyTargetsDao::getByDate(const QDateTime &moment) const
{
    const people_sql::LocalDay day = people_sql::localDay(moment);
    auto rows = db().dailyTargets().select(connection(), QStringLiteral("WHERE date BETWEEN ? AND ? LIMIT 1"),
        { people_sql::dateTimeValue(day.first), people_sql::dateTimeValue(day.last) });
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

std::optional<DailyTarget> DailyTargetsDao::getTodayTarget() const
{
    return getByDate(QDateTime::currentDateTime());
}

std::shared_ptr<QObject> DailyTargetsDao::watchTodayTarget(
    QObject *context, std::function<void(std::optional<DailyTarget>)> onResult) const
{
    const QDateTime madeAt = QDateTime::currentDateTime();
    return db().watch<std::optional<DailyTarget>>(
        { db().dailyTargets().actualTableName() }, [this, madeAt](Connection &) { return getByDate(madeAt); },
        context, std::move(onResult));
}

qint64 DailyTargetsDao::insert(const DailyTargetsCompanion &entry) const
{
    return db().dailyTargets().insert(connection(), entry);
}

int DailyTargetsDao::updateById(qint64 id, const DailyTargetsCompanion &changes) const
{
    return db().dailyTargets().update(connection(), changes, QStringLiteral("id = ?"), { id });
}

} // namespace korvo::db
