#pragma once

#include <qcoro/qcorotask.h>

namespace korvo::connectivity {

// What a sync pass reaches beyond the outbox store. Each is looked up in the registry when it
// is needed; one that is not registered is skipped.

// The push queue: sends the waiting outbox rows.
class QueueDrainer {
public:
    virtual ~QueueDrainer() = default;
    virtual QCoro::Task<void> drainQueue() = 0;
};

// The queue's state as the sync screens show it.
enum class SyncStatus { idle, syncing, failed, offline };

class SyncStatusBoard {
public:
    virtual ~SyncStatusBoard() = default;
    virtual SyncStatus status() const = 0;
    virtual void setStatus(SyncStatus status) = 0;
};

// The poller of the server's change feed.
class ChangeFeedPoller {
public:
    virtual ~ChangeFeedPoller() = default;
    // A second call does nothing.
    virtual void start() = 0;
    // Reads the feed once and keeps its stamps (when polling is allowed); logs its own failure.
    virtual QCoro::Task<void> prime() = 0;
    virtual QCoro::Task<bool> hasKeptStamps() = 0;
    virtual QCoro::Task<void> check(bool afterPrime) = 0;
    // After a 404 or a malformed reply, for the rest of the session.
    virtual bool isSwitchedOff() const = 0;
    // The last reply said that the server decides what to pull.
    virtual bool ownsPulls() const = 0;
};

// The pull engine over every registered record kind.
class PullEngine {
public:
    virtual ~PullEngine() = default;
    virtual QCoro::Task<void> forceSyncAll() = 0;
    virtual QCoro::Task<void> syncIfStale() = 0;
};

// The company's invoice and shop options from the server.
class InvoiceOptionsRefresh {
public:
    virtual ~InvoiceOptionsRefresh() = default;
    virtual QCoro::Task<void> syncFromServer() = 0;
};

// The signed-in user's permission codes from the server.
class PermissionsRefresh {
public:
    virtual ~PermissionsRefresh() = default;
    virtual QCoro::Task<void> syncFromServer() = 0;
};

// Reports the sync health to the server when it judges one due; a call while one runs gets it.
class SyncHealthReport {
public:
    virtual ~SyncHealthReport() = default;
    virtual QCoro::Task<void> maybeReport() = 0;
};

} // namespace korvo::connectivity
