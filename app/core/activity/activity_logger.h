#pragma once

#include "database/daos/sync/sync_hooks.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class PreferenceStore;

namespace db {
class AppDatabase;
}

// The optional parts of an activity record.
struct ActivityEntry {
    std::optional<QString> entityType {};
    std::optional<QString> recordId {};
    std::optional<QString> entityName {};
    // Kept only when it is a non-empty object whose text fits the column.
    std::optional<nlohmann::ordered_json> details {};
};

// The audit trail of who did what on this device: every record goes into `user_activities` and
// is queued for the server under "/user-activities". Logging never stops the work it records:
// every failure is caught and printed.
class ActivityLogger : public db::ActivityLogger {
public:
    using Clock = std::function<QDateTime()>;

    using Entry = ActivityEntry;

    // The session keys "loggedInUserId" and "userName" are read at every record, also on the
    // database worker. No clock: the system's.
    ActivityLogger(db::AppDatabase &database, PreferenceStore &store, Clock clock = {});
    ~ActivityLogger() override;

    // The outbox store's hook, on the database worker inside the writer's transaction. The
    // record is written in a savepoint of that transaction: it goes with the write when the
    // write rolls back, and its own failure is rolled back alone and printed.
    void logWrite(const QString &entityType, const QString &recordId, const QString &operation,
        const QString &payload) override;

    // Stores and queues one record in a transaction of its own; never throws.
    QCoro::Task<void> log(QString action, Entry entry = {});
    QCoro::Task<void> logLogin();
    QCoro::Task<void> logLogout(bool forced);
    QCoro::Task<void> logPrint(QString label, QString entityType, std::optional<QString> recordId = {});
    QCoro::Task<void> logExport(QString format, QString reportName);
    // Only the counts above 0 are kept.
    QCoro::Task<void> logImport(QMap<QString, int> counts, QString fileName);
    QCoro::Task<void> logUserSwitch(std::optional<qint64> fromUserId, std::optional<QString> fromUserName);

    // The human label of a record from its request body; none when the body gives none.
    static std::optional<QString> entityNameFrom(
        const QString &entityType, const nlohmann::ordered_json &body);

private:
    // Inside a database block: the record and its outbox row in a savepoint; never throws.
    void write(const QString &action, const Entry &entry);
    QDateTime now() const;

    db::AppDatabase &m_db;
    PreferenceStore &m_store;
    Clock m_clock;
};

} // namespace korvo
