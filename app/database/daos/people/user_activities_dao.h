#pragma once

#include "database/daos/dao.h"
#include "database/tables/people_access.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QObject;

namespace korvo::db {

// What the activity log screen filters on; every part is optional, and an empty set of
// actions or an empty search text filters nothing.
struct ActivityFilter {
    QSet<QString> actions {};
    std::optional<QDateTime> from {};
    std::optional<QDateTime> to {};
    // Not trimmed: a single space finds labels and names containing a space.
    QString search {};
    std::optional<qint64> userId {};
};

// Data access for `user_activities`, the local activity log, kept to 90 days and 50,000 rows.
class UserActivitiesDao : public Dao {
public:
    using Dao::Dao;

    qint64 insertActivity(const UserActivitiesCompanion &entry) const;
    // The newest non-null label logged for the record.
    std::optional<QString> lastLabelFor(const QString &entityType, const QString &recordId) const;
    // Newest `created_at` first, at most `limit` rows.
    std::shared_ptr<QObject> watchActivities(const ActivityFilter &filter, int limit, QObject *context,
        std::function<void(std::vector<UserActivity>)> onResult) const;
    std::shared_ptr<QObject> watchCount(
        const ActivityFilter &filter, QObject *context, std::function<void(qint64)> onResult) const;
    // Each (user id, user name) logged, a null name as the empty text; rows without a user are left out.
    std::vector<std::pair<qint64, QString>> getDistinctUsers() const;
    // Drops rows older than 90 calendar days, then all but the 50,000 newest. Two statements:
    // a failure in the second leaves the first done.
    void pruneOld() const;

private:
    std::vector<UserActivity> activities(const ActivityFilter &filter, int limit) const;
    qint64 countActivities(const ActivityFilter &filter) const;
};

} // namespace korvo::db
