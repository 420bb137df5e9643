#pragma once

#include "core/network/write_refusals.h"

#include <QDateTime>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace korvo::db {
class Connection;
struct PendingSync;
} // namespace korvo::db

// What the outbox store asks of the services around it (sync mode, write guard, activity log,
// reference check, parent creates, the push queue). Each subsystem registers its service here
// when it starts; until then the plain default answers: no strategy (hybrid for the fold,
// neither offline-only nor online-only), no guard, no log, no check, no parent hold.
namespace korvo::sync {

// The company's sync mode as the outbox store sees it.
class SyncStrategy {
public:
    virtual ~SyncStrategy() = default;
    virtual bool isHybrid() const = 0;
    virtual bool isOfflineOnly() const = 0;
    virtual bool isOnlineOnly() const = 0;
};

// Refuses a write that cannot be done now (online-only without internet) by throwing.
class SyncWriteGuard {
public:
    virtual ~SyncWriteGuard() = default;
    virtual void check() = 0;
};

// Logs a queued write as a user activity. Called on the database worker inside the writer's
// transaction: it must not block and must not throw; the logging runs elsewhere.
class ActivityLogger {
public:
    virtual ~ActivityLogger() = default;
    virtual void logWrite(
        const QString &entityType, const QString &recordId, const QString &operation, const QString &payload)
        = 0;
};

// Refuses a create whose body names a record that does not exist on the device (throws).
class PayloadRefCheck {
public:
    virtual ~PayloadRefCheck() = default;
    virtual void assertLocal(db::Connection &connection, const QString &entityType, const QString &operation,
        const QString &payload)
        = 0;
};

// Whether a record that an outbox row's body refers to still has an unsent create.
class ParentCreateHold {
public:
    virtual ~ParentCreateHold() = default;
    // The unsent create row of such a parent, or none.
    virtual std::optional<qint64> of(db::Connection &connection, const db::PendingSync &row) = 0;
};

// The registry of the services above. Registration happens at start-up (and in tests); look-ups
// may come from any thread.
class SyncServices {
public:
    using StrategyFactory = std::function<std::shared_ptr<SyncStrategy>()>;

    // The strategy is built anew from the stored mode at each look-up.
    static void registerStrategy(StrategyFactory factory);
    static void registerWriteGuard(std::shared_ptr<SyncWriteGuard> guard);
    static void registerActivityLogger(std::shared_ptr<ActivityLogger> logger);
    static void registerPayloadRefCheck(std::shared_ptr<PayloadRefCheck> check);
    static void registerParentCreateHold(std::shared_ptr<ParentCreateHold> hold);
    // Forgets every registration (tests).
    static void reset();

    // None when not registered.
    static std::shared_ptr<SyncStrategy> strategy();
    static std::shared_ptr<SyncWriteGuard> writeGuard();
    static std::shared_ptr<ActivityLogger> activityLogger();
    static std::shared_ptr<PayloadRefCheck> payloadRefCheck();
    static std::shared_ptr<ParentCreateHold> parentCreateHold();
};

// The write refusals live with the failure classes; named here as the sync layer knows them.
using korvo::OfflineWriteBlockedException;
using korvo::OnlineWriteUnconfirmedException;

// What the push queue registers so that a write can be sent right after it is stored.
class ImmediatePushQueue {
public:
    virtual ~ImmediatePushQueue() = default;
    // Sends the (already claimed) outbox row now; throws when it was not accepted.
    virtual QCoro::Task<void> pushPendingNow(qint64 outboxId) = 0;
    // The global warning "sync_write_unconfirmed".
    virtual void showUnconfirmedToast() = 0;
    // Undoes the local effects of a write the server refused; may throw.
    virtual QCoro::Task<void> undoRejected(const db::PendingSync &row) = 0;
    // True for a failure after which the server may have applied the write (a lost answer of
    // the transport). `OnlineWriteUnconfirmedException` always counts as such.
    virtual bool answerMayBeLost(const std::exception_ptr &error) const = 0;
};

// Sends single outbox rows at once through the push queue, and keeps the process-wide window
// of uncertainty after a send whose answer was lost.
class SyncDaoImmediatePush {
public:
    static void registerQueue(std::shared_ptr<ImmediatePushQueue> queue);
    static bool isRegistered();

    // Throws std::logic_error("SyncDaoImmediatePush not registered") without a queue.
    static QCoro::Task<void> push(qint64 outboxId);
    // True while less than 10 seconds have passed since the last `lost`.
    static bool answersUncertain();
    static void lost(const QString &entityType);
    // Shows "sync_write_unconfirmed" at most once every 10 seconds.
    static void held(const QString &entityType);
    // Runs the queue's undo; logs its failure and never throws.
    static QCoro::Task<void> undoRejected(db::PendingSync row);
    static bool answerMayBeLost(const std::exception_ptr &error);

    // Tests: a clock of their own (none: the system clock), and a fresh state.
    static void setClock(std::function<QDateTime()> clock);
    static void reset();
};

} // namespace korvo::sync
