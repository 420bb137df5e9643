#include "database/daos/logistics/visit_logs_dao.h"

#include "database/app_database.h"

namespace korvo::db {

namespace visit_logs_dao_detail {

// A calendar day, not 86,400 seconds: days around a clock change are 23 or 25 hours long.
std::vector<VisitLog> logsOnDay(
    const VisitLogsTable &logs, Connection &c, const QDateTime &day, std::optional<qint64> userId)
{
    const QDate date = day.date();
    const QDateTime start(date, QTime(0, 0), Qt::LocalTime);
    const QDateTime end(date.addDays(1), QTime(0, 0), Qt::LocalTime);
    std::vector<SqlValue> args { FieldCodec<QDateTime>::toSql(start), FieldCodec<QDateTime>::toSql(end) };
    QString where = QStringLiteral("WHERE visit_date >= ? AND visit_date < ?");
    if (userId) {
        where += QStringLiteral(" AND user_id = ?");
        args.emplace_back(*userId);
    }
    return logs.select(c, where + QStringLiteral(" ORDER BY occurred_at ASC"), args);
}

} // namespace visit_logs_dao_detail

void VisitLogsDao::insertLog(const VisitLogsCompanion &log) const
{
    // An empty change set for the conflict: DO NOTHING.
    const VisitLogsCompanion keepStored;
    db().visitLogs().insertOrUpdate(connection(), log, &keepStored);
}

std::vector<VisitLog> VisitLogsDao::logsOn(const QDateTime &day, std::optional<qint64> userId) const
{
    return visit_logs_dao_detail::logsOnDay(db().visitLogs(), connection(), day, userId);
}

std::shared_ptr<QObject> VisitLogsDao::watchLogsOn(const QDateTime &day, QObject *context,
    std::function<void(std::vector<VisitLog>)> onResult, std::optional<qint64> userId) const
{
    const VisitLogsTable &logs = db().visitLogs();
    return db().watch<std::vector<VisitLog>>(
        { logs.actualTableName() },
        [&logs, day, userId](
            Connection &c) { return visit_logs_dao_detail::logsOnDay(logs, c, day, userId); },
        context, std::move(onResult));
}

} // namespace korvo::db
