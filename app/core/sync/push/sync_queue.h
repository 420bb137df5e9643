#pragma once

#include "core/connectivity/sync_pass_services.h"
#include "core/network/http_types.h"
#include "core/sync/immediate_push_queue.h"
#include "core/sync/push/activity_batch_pusher.h"
#include "core/sync/push/parent_create_hold.h"
#include "core/sync/push/sync_state.h"
#include "database/daos/sync/sync_hooks.h"
#include "database/tables/sync_tables.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

namespace korvo {
class ApiClient;
}

namespace korvo::db {
class AppDatabase;
}

namespace korvo::events {
class AppEvents;
}

namespace korvo::sync {

class BulkCreateReconciler;
class DuplicateCustomerLinker;
class InvoiceCreateReconciler;
class LookupCreateRecovery;
class ShiftCreateRecovery;
class VariationTempIdRepair;

class OnlineRejectionUndo;

// A payload that cannot be sent as it stands (not JSON, not an object).
class PayloadFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Rate limited by the server: the drain stops and shows itself failed.
class QueuePaused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A row timed out or met a server failure; a few in a row stop the drain as offline.
class RowTimedOut : public std::runtime_error {
public:
    RowTimedOut()
        : std::runtime_error("row timed out")
    {
    }
};

// One file to send with an outbox row: from a local file or the bytes of a data URL.
struct QueuedUpload {
    QString field;
    // Without the dot; "jpg" when none could be found.
    QString extension;
    std::optional<QString> path;
    std::optional<QByteArray> bytes;

    QString describe() const;
};

// An answer as the queue reads it: the body only when it is a JSON object.
struct PushAnswer {
    int status = 0;
    std::optional<nlohmann::ordered_json> body;
    HttpHeaders headers;
    // The raw body, cut for log lines.
    QString bodyForLog;

    bool isSuccess() const { return status >= 200 && status < 300; }
};

// Finds the image files that outbox payloads name. Only files inside the program's own
// folder are used: a stored path from an earlier installation is re-rooted at the folder by
// its last "pending_uploads", "product_images" or "attachments" segment; "..", other
// absolute paths and URL schemes are refused.
class UploadPathResolver {
public:
    static std::optional<QString> resolve(const QString &storedPath, const QString &supportDir);
    // Whether the path lies inside `root` once links and "." are resolved.
    static bool isInside(const QString &path, const QString &root);
};

// The push queue: sends the outbox to the API in id order.
class SyncQueue : public connectivity::QueueDrainer, public ImmediatePushQueue {
public:
    using Json = nlohmann::ordered_json;

    // `supportDir` is the program's application-support folder (uploads live below it);
    // `clock` gives the local time (the back-off is measured with it).
    SyncQueue(db::AppDatabase &database, ApiClient &client, QString supportDir,
        std::function<QDateTime()> clock = {});
    ~SyncQueue() override;

    // ---- Draining -----------------------------------------------------------------------

    // Drains when the mode drains by itself (the hybrid one; always when no mode is given).
    // Never fails: failures are logged and shown through the status.
    QCoro::Task<void> drainQueue() override;
    // Runs a drain, or waits for the one that is running.
    QCoro::Task<void> drainCore();
    // Gives failed and retried rows a fresh start and drains; true when the outbox is empty.
    QCoro::Task<bool> flushForModeTransition();

    SyncStateNotifier &state() { return *m_state; }
    void setState(std::shared_ptr<SyncStateNotifier> state) { m_state = std::move(state); }
    // Progress of the row being sent; none on workers without screens.
    void setActivity(std::shared_ptr<SyncActivityNotifier> activity) { m_activity = std::move(activity); }
    // Whether the sync mode lets the queue drain by itself.
    void setAutoSync(std::function<bool()> autoSync) { m_autoSync = std::move(autoSync); }

    // ---- Readiness ----------------------------------------------------------------------

    // The wait after the (index + 1)th failed attempt: 30 s, 120 s, 600 s, 1800 s, then 3600 s.
    static std::chrono::seconds backoffFor(int index);
    // The row, read again, when it may be sent now; none when it must wait (its note says
    // why). `release` runs for a hold that a later pass of this drain may lift.
    QCoro::Task<std::optional<db::PendingSync>> readyToSend(qint64 rowId, std::function<void()> release);

    // ---- Requests -----------------------------------------------------------------------

    // The REST path of the row, relative to the API base.
    static QString resolveEndpoint(const db::PendingSync &row);
    // "Idempotency-Key" for POST and PATCH rows: "<row id>-<created ms>", the same for every
    // attempt so the server recognises a repeat. Empty for other rows.
    static HttpHeaders idempotencyHeaders(const db::PendingSync &row);
    // Server-first writes wait longer for their answer; none keeps the client's default.
    static std::optional<std::chrono::milliseconds> timeoutFor(const db::PendingSync &row);
    static PushAnswer asMap(const HttpAnswer &answer);
    // Writes one JSON value as form fields ("items[0][qty]").
    static void flattenField(
        QList<QPair<QString, QString>> &fields, const QString &key, const nlohmann::ordered_json &value);
    static std::optional<QByteArray> decodeDataUrl(const QString &text);
    // Takes the upload keys out of the body and answers the files found.
    std::vector<QueuedUpload> collectUploads(nlohmann::ordered_json &body) const;
    // Deletes a spooled upload; only files under the folder's "pending_uploads" go.
    void discardPendingUpload(const std::optional<QString> &path) const;
    // Sends the row to the path. Throws PayloadFormatError and the client's failures.
    QCoro::Task<PushAnswer> sendRequest(db::PendingSync row, QString path);

    // ---- Sending one row -----------------------------------------------------------------

    static constexpr int kMaxAttempts = 5;

    // Sends the row and settles it by the answer. In queue mode failures are written on the row
    // and only the drain signals (QueuePaused, RowTimedOut, NoInternetException) are thrown; with
    // `throwOnFailure` every failure is thrown as a write failure and the row is left to the caller.
    QCoro::Task<void> push(db::PendingSync row, bool claimed = false, bool throwOnFailure = false);
    // Sends an already claimed row at once; completes only when the server took it. A failure
    // after which the server may have applied the write leaves the row "failed" as not
    // confirmed; any other deletes it.
    QCoro::Task<void> pushPendingNow(qint64 outboxId) override;
    void showUnconfirmedToast() override;
    QCoro::Task<void> undoRejected(const db::PendingSync &row) override;
    bool answerMayBeLost(const std::exception_ptr &error) const override;
    // A lost answer (the transport's or an unconfirmed write): the server may have applied it.
    static bool mayHaveApplied(const std::exception_ptr &error);
    // One failed attempt; the fifth gives the row up.
    QCoro::Task<void> strike(const db::PendingSync &row, const QString &error, bool accepted);
    QCoro::Task<void> markFailed(const db::PendingSync &row, const QString &message);

    // Sends the activity log in bulk; the drain runs it first, logout once more.
    ActivityBatchPusher &activityBatches() { return *m_activityBatches; }

    // Where id promotions are announced; none announces nothing.
    void setEvents(events::AppEvents *events) { m_events = events; }
    // ---- Refused writes stored before their answer -----------------------------------------

    // Undoes refused writes sent at once and refused server-first rows of the drain.
    OnlineRejectionUndo &rejectionUndo();
    // Whether the row must reach the server before it counts (its body says so).
    static bool isServerFirst(const db::PendingSync &row);

    // Refreshes the user's permissions after a 403; none on workers without that service.
    void setPermissionRefresh(std::function<QCoro::Task<void>()> refresh)
    {
        m_refreshPermissions = std::move(refresh);
    }

private:
    struct Settle;
    QCoro::Task<void> runDrain();
    QCoro::Task<void> settleAnswer(Settle &state, const PushAnswer &answer);
    QCoro::Task<void> settleSuccess(Settle &state, const PushAnswer &answer);
    QCoro::Task<void> settleClientError(Settle &state, const PushAnswer &answer, const QString &message);
    QCoro::Task<void> handleConflict(Settle &state, const PushAnswer &answer, const QString &message);
    QCoro::Task<void> settleSendFailure(Settle &state, std::exception_ptr error);
    void refreshPermissionsAfter403();
    // A refusal of the server in the drain: a server-first row is undone, any other fails.
    QCoro::Task<void> failRefused(const db::PendingSync &row, const QString &message);
    void announce(const QString &entityType, const QList<db::MovedAside> &moved, const QString &localId,
        const QString &serverId);
    template <typename F> auto onDb(F fn);

    enum class Readiness { send, wait, waitAndRelease };
    // On the database's worker.
    Readiness checkReadiness(db::PendingSync &row);
    void noteBlockedBehindCreate(const db::PendingSync &row, const QString &status,
        const QString &entityType = {}, const QString &localId = {});
    void noteBehindEarlierChange(const db::PendingSync &row, const QString &status);
    void noteWaitingForPayment(const db::PendingSync &row, const db::PendingSync &payment);
    bool closeWaitsForItsDay(const db::PendingSync &row);
    QDateTime now() const;

    db::AppDatabase &m_db;
    ApiClient &m_client;
    QString m_supportDir;
    std::function<QDateTime()> m_clock;
    ParentCreateHold m_hold;
    events::AppEvents *m_events = nullptr;
    std::function<QCoro::Task<void>()> m_refreshPermissions;
    std::shared_ptr<SyncStateNotifier> m_state;
    std::shared_ptr<SyncActivityNotifier> m_activity;
    std::function<bool()> m_autoSync;
    std::unique_ptr<DrainGate> m_gate;
    std::unique_ptr<ActivityBatchPusher> m_activityBatches;
    bool m_draining = false;

    // Recoveries of creates the server and the device disagree about, and the repairs the
    // drain runs before it sends.
    std::unique_ptr<ShiftCreateRecovery> m_shiftRecovery;
    std::unique_ptr<LookupCreateRecovery> m_lookupRecovery;
    std::unique_ptr<DuplicateCustomerLinker> m_customerLinker;
    std::unique_ptr<InvoiceCreateReconciler> m_invoiceReconciler;
    std::unique_ptr<BulkCreateReconciler> m_bulkReconciler;
    std::unique_ptr<VariationTempIdRepair> m_variationRepair;

    std::shared_ptr<OnlineRejectionUndo> m_undo;
};

} // namespace korvo::sync
