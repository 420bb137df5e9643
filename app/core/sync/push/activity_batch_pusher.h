#pragma once

#include "database/tables/sync_tables.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {
class ApiClient;
}

namespace korvo::db {
class AppDatabase;
}

namespace korvo::sync {

// How a pass of the activity batch pusher ended.
enum class ActivityBatchOutcome {
    // No pending activity row is left that a batch could take.
    sent,
    // The bulk request failed for now; the rows are pending again.
    deferred,
    // The server has no usable bulk endpoint; the rows are pending again, to go one by one.
    unsupported,
};

const char *toString(ActivityBatchOutcome outcome);

// Sends the queued activity log ("user_activity" rows) in bulk requests of up to 100 rows before
// the push queue sends rows one by one: there are many of them, and one request each would
// hold up the documents behind them.
class ActivityBatchPusher {
public:
    static constexpr int kBatchSize = 100;

    ActivityBatchPusher(db::AppDatabase &database, ApiClient &client);

    // Batch after batch until a batch gives an outcome or none is left. Throws
    // NoInternetException when the connection is lost or the session has expired.
    QCoro::Task<ActivityBatchOutcome> pushAll();

private:
    // None when the batch moved rows (or left nothing to send) and the next one may go.
    QCoro::Task<std::optional<ActivityBatchOutcome>> pushBatch(std::vector<db::PendingSync> batch);
    // Every row of the batch back to "pending"; no error clears the earlier one.
    QCoro::Task<void> release(std::vector<qint64> ids, std::optional<QString> error);

    db::AppDatabase &m_db;
    ApiClient &m_client;
};

} // namespace korvo::sync
