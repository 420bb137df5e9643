#include "database/daos/people/user_activities_dao.h"

#include "database/app_database.h"
#include "database/daos/in_list.h"
#include "database/daos/people/people_sql.h"

#include <QStringList>
#include <algorithm>

namespace korvo::db {

namespace {
namespace user_activities_dao {

constexpr int kKeptDays = 90;

struct Where {
    QString sql;
    std::vector<SqlValue> args;
};

Where filterPredicate(const ActivityFilter &filter)
{
    QStringList parts { QStringLiteral("1") };
    std::vector<SqlValue> args;
    if (filter.userId) {
        parts.append(QStringLiteral("user_id = ?"));
        args.emplace_back(*filter.userId);
    }
    if (!filter.actions.isEmpty()) {
        // Sorted so that the same set always gives the same statement and bindings.
        QStringList actions(filter.actions.cbegin(), filter.actions.cend());
        actions.sort();
        for (const QString &action : std::as_const(actions)) {
            args.emplace_back(action);
        }
        parts.append(
            QStringLiteral("action IN (") + in_list::placeholders(actions.size()) + QLatin1Char(')'));
    }
    if (filter.from) {
        parts.append(QStringLiteral("created_at >= ?"));
        args.push_back(people_sql::dateTimeValue(*filter.from));
    }
    if (filter.to) {
        parts.append(QStringLiteral("created_at <= ?"));
        args.push_back(people_sql::dateTimeValue(*filter.to));
    }
    if (!filter.search.isEmpty()) {
        const QString pattern = people_sql::containsPattern(filter.search);
        parts.append(QStringLiteral("(entity_name LIKE ? ") + people_sql::kLikeEscape
            + QStringLiteral(" OR user_name LIKE ? ") + people_sql::kLikeEscape + QLatin1Char(')'));
        args.emplace_back(pattern);
        args.emplace_back(pattern);
    }
    return Where { parts.join(QStringLiteral(" AND ")), std::move(args) };
}

} // namespace user_activities_dao
} // namespace

qint64 UserActivitiesDao::insertActivity(const UserActivitiesCompanion &entry) const
{
    return db().userActivities().insert(connection(), entry);
}

std::optional<QString> UserActivitiesDao::lastLabelFor(
    const QString &entityType, const QString &recordId) const
{
    const SqlValue label = connection().scalar(
        QStringLiteral("SELECT entity_name FROM user_activities WHERE entity_type = ? AND record_id = ? "
                       "AND entity_name IS NOT NULL ORDER BY id DESC LIMIT 1"),
        { entityType, recordId });
    if (const QString *text = std::get_if<QString>(&label)) {
        return *text;
    }
    return std::nullopt;
}

std::vector<UserActivity> UserActivitiesDao::activities(const ActivityFilter &filter, int limit) const
{
    user_activities_dao::Where where = user_activities_dao::filterPredicate(filter);
    where.args.emplace_back(qint64(std::max(limit, 0)));
    return db().userActivities().select(connection(),
        QStringLiteral("WHERE ") + where.sql + QStringLiteral(" ORDER BY created_at DESC LIMIT ?"),
        where.args);
}

qint64 UserActivitiesDao::countActivities(const ActivityFilter &filter) const
{
    const user_activities_dao::Where where = user_activities_dao::filterPredicate(filter);
    const SqlValue n = connection().scalar(
        QStringLiteral("SELECT COUNT(id) FROM user_activities WHERE ") + where.sql, where.args);
    const qint64 *value = std::get_if<qint64>(&n);
    return value ? *value : 0;
}

std::shared_ptr<QObject> UserActivitiesDao::watchActivities(const ActivityFilter &filter, int limit,
    QObject *context, std::function<void(std::vector<UserActivity>)> onResult) const
{
    return db().watch<std::vector<UserActivity>>(
        { db().userActivities().actualTableName() },
        [this, filter, limit](Connection &) { return activities(filter, limit); }, context,
        std::move(onResult));
}

std::shared_ptr<QObject> UserActivitiesDao::watchCount(
    const ActivityFilter &filter, QObject *context, std::function<void(qint64)> onResult) const
{
    return db().watch<qint64>(
        { db().userActivities().actualTableName() },
        [this, filter](Connection &) { return countActivities(filter); }, context, std::move(onResult));
}

std::vector<std::pair<qint64, QString>> UserActivitiesDao::getDistinctUsers() const
{
    std::vector<std::pair<qint64, QString>> users;
    for (const ResultRow &row : connection().select(QStringLiteral(
             "SELECT DISTINCT user_id, user_name FROM user_activities WHERE user_id IS NOT NULL"))) {
        users.emplace_back(
            row.intValue(QStringLiteral("user_id")), row.textValue(QStringLiteral("user_name")));
    }
    return users;
}

void UserActivitiesDao::pruneOld() const
{
    const QDateTime cutoff = QDateTime::currentDateTime().addDays(-user_activities_dao::kKeptDays);
    db().userActivities().deleteWhere(
        connection(), QStringLiteral("created_at < ?"), { people_sql::dateTimeValue(cutoff) });
    connection().execute(QStringLiteral("DELETE FROM user_activities WHERE id NOT IN (SELECT id FROM "
                                        "user_activities ORDER BY created_at DESC LIMIT 50000)"));
}

} // namespace korvo::db
