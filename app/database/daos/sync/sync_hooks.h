#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

namespace korvo::db {

class AppDatabase;
class Connection;
struct PendingSync;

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
    virtual void assertLocal(
        Connection &connection, const QString &entityType, const QString &operation, const QString &payload)
        = 0;
};

// Whether a record that an outbox row's body refers to still has an unsent create.
class ParentCreateHold {
public:
    virtual ~ParentCreateHold() = default;
    // The unsent create row of such a parent, or none.
    virtual std::optional<qint64> of(Connection &connection, const PendingSync &row) = 0;
};

// An unsent local record moved out of the way because the server gave its id to another.
struct MovedAside {
    QString from;
    QString to;
    bool operator==(const MovedAside &) const = default;
};

// Hears of the local ids a database object promotes, so that the other database objects over
// the same file (other workers) can follow.
class PromotionSink {
public:
    virtual ~PromotionSink() = default;
    // On the promoting database's worker, after the rename committed; must not block.
    virtual void promoted(const AppDatabase &from, const QString &entityType, const QString &localId,
        const QString &serverId, const QList<MovedAside> &movedAside)
        = 0;
};

// What the outbox store asks of the services above it. Each database object holds its own set,
// given when the program wires its services. A missing entry gets the plain answer: no strategy
// (hybrid for the fold, neither offline-only nor online-only), no guard, no log, no check, no
// parent hold, nobody told of promotions. Every entry is used on the database's worker.
struct SyncHooks {
    // Asked at every use, so a change of the company's mode counts from the next write.
    std::function<std::shared_ptr<const SyncStrategy>()> strategy {};
    std::shared_ptr<SyncWriteGuard> writeGuard {};
    std::shared_ptr<ActivityLogger> activityLogger {};
    std::shared_ptr<PayloadRefCheck> payloadRefCheck {};
    std::shared_ptr<ParentCreateHold> parentCreateHold {};
    std::shared_ptr<PromotionSink> promotions {};
};

} // namespace korvo::db
