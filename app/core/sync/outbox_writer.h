#pragma once

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
struct PendingSync;
} // namespace korvo::db

namespace korvo::sync {

class ImmediatePushQueue;

// The steps of a local write that come after its commit: sending the outbox row at once when
// it was written to be sent so, holding it back while an earlier answer is uncertain, and
// undoing the write when the server refuses it. Runs on the thread that owns the database.
class OutboxWriter {
public:
    using Clock = std::function<QDateTime()>;

    // Without a queue every send at once fails with std::logic_error. No clock: the system's.
    OutboxWriter(db::AppDatabase &database, std::shared_ptr<ImmediatePushQueue> queue, Clock clock = {});

    // Outside any database block, after the enqueueing transaction committed: sends the row
    // when it was written to be sent at once (otherwise does nothing). A refusal undoes the
    // write (its row and its local effects together) and rethrows; a lost answer leaves both,
    // the row "failed" as not confirmed, and returns, or rethrows for a write that asked to be
    // sent at once (server-first writes and explicit immediate ones).
    QCoro::Task<void> finishEnqueue(qint64 outboxId);

    // The write and the enqueueing of its request in one transaction, then `finishEnqueue`.
    // `enqueueStep` answers the outbox id it queued.
    template <typename T>
    QCoro::Task<T> writeThenEnqueue(std::function<T()> write, std::function<qint64(const T &)> enqueueStep)
    {
        auto result = std::make_shared<std::optional<T>>();
        auto task = writeThenEnqueueSteps([write, result] { result->emplace(write()); },
            [enqueueStep, result] { return enqueueStep(**result); });
        co_await std::move(task);
        co_return std::move(**result);
    }

    // True while less than 10 seconds have passed since a send's answer was lost.
    bool answersUncertain() const;

private:
    QCoro::Task<void> writeThenEnqueueSteps(std::function<void()> write, std::function<qint64()> enqueueStep);
    QCoro::Task<void> push(qint64 outboxId);
    void lost(const QString &entityType);
    // Shows "sync_write_unconfirmed" at most once every 10 seconds.
    void held(const QString &entityType);
    // Runs the queue's undo; logs its failure and never throws.
    QCoro::Task<void> undoRejected(db::PendingSync row);
    bool answerMayBeLost(const std::exception_ptr &error) const;
    QDateTime now() const;

    db::AppDatabase &m_db;
    std::shared_ptr<ImmediatePushQueue> m_queue;
    Clock m_clock;
    mutable QMutex m_mutex;
    std::optional<QDateTime> m_lostAt;
    std::optional<QDateTime> m_toastAt;
};

} // namespace korvo::sync
