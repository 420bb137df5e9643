#pragma once

#include "database/connection/connection.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

class QThread;

namespace korvo::db {

class Database;

namespace database_detail {

struct BlockState {
    std::exception_ptr error;
};

template <typename R> struct TypedBlockState : BlockState {
    std::optional<R> value;
};

template <> struct TypedBlockState<void> : BlockState {
};

// Suspends the caller, runs the job on the database's worker thread and resumes the caller
// on its own thread's event loop.
struct BlockAwaiter {
    Database *database;
    std::function<void(Connection &)> job;
    std::shared_ptr<BlockState> state;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const noexcept { }
};

// Carries one watch's results from the worker to its subscriber's thread. The worker queues a
// delivery here and emits `posted`, which is connected queued to the subscriber's context:
// when the context is destroyed Qt drops the connection and the events already posted, so
// nothing reaches a dead subscriber. It receives no events, so any thread may destroy it.
class WatchRelay : public QObject {
    Q_OBJECT

public:
    // Worker thread.
    void post(std::function<void()> delivery);
    // Subscriber's thread: runs the oldest queued delivery unless the watch has ended.
    void deliverNext();
    // False once the handle was dropped or the context is gone.
    bool isActive() const;
    void stop() { m_active = false; }

Q_SIGNALS:
    void posted();

private:
    std::atomic<bool> m_active { true };
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
};

} // namespace database_detail

// Owns one SQLite connection on a worker thread of its own. The connection is opened by the
// first block of work, not by the constructor. `run` and `transaction` send a block to the
// worker and resume the caller on its thread; inside a block everything is synchronous, and
// blocks run one at a time, so a statement issued during a transaction waits for it.
class Database : public QObject {
    Q_OBJECT

public:
    using PathResolver = std::function<QString()>;

    // `resolvePath` runs on the worker thread inside the opening.
    explicit Database(PathResolver resolvePath, QObject *parent = nullptr);
    ~Database() override;

    enum class State { NotOpened, Opening, Open, Failed, Closed };
    State state() const { return m_state; }

    // Inside a coroutine, make the task first and await it after: g++ 12 destroys a capturing
    // lambda twice when the lambda and the co_await stand in one expression.
    //     auto task = db.run([id](Connection &c) { ... });
    //     co_await std::move(task);
    template <typename F> auto run(F fn) -> QCoro::Task<std::invoke_result_t<F &, Connection &>>
    {
        using R = std::invoke_result_t<F &, Connection &>;
        auto state = std::make_shared<database_detail::TypedBlockState<R>>();
        auto job = [state, fn = std::move(fn)](Connection &c) mutable {
            if constexpr (std::is_void_v<R>) {
                fn(c);
            } else {
                state->value.emplace(fn(c));
            }
        };
        // A named awaiter: g++ 12 mishandles aggregate temporaries inside co_await.
        database_detail::BlockAwaiter awaiter { this, std::move(job), state };
        co_await awaiter;
        if (state->error) {
            std::rethrow_exception(state->error);
        }
        if constexpr (!std::is_void_v<R>) {
            co_return std::move(*state->value);
        }
    }

    // A block inside one transaction: an exception rolls everything back.
    template <typename F> auto transaction(F fn) -> QCoro::Task<std::invoke_result_t<F &, Connection &>>
    {
        return run(
            [fn = std::move(fn)](Connection &c) mutable { return c.transaction([&] { return fn(c); }); });
    }

    // A query that runs again on the worker after every committed transaction that touched
    // one of `tables`, delivering each result to `onResult` on `context`'s thread; the first
    // result comes at once.
    //
    // A watch is tied to its owner twice: it lives while its handle is held and while `context`
    // lives, and ends with whichever goes first. Results reach `context` through a queued
    // connection that Qt removes together with `context`, with any result already on its way,
    // so `onResult` runs only on `context`'s thread while `context` is alive: it should capture
    // nothing that dies before `context`. The handle may outlive the context and the database.
    // On a closed database `watch` throws `DatabaseClosedException`, like every statement.
    template <typename R>
    std::shared_ptr<QObject> watch(const QStringList &tables, std::function<R(Connection &)> query,
        QObject *context, std::function<void(R)> onResult)
    {
        return startWatch(tables, context,
            [query = std::move(query), onResult = std::move(onResult)](
                Connection &c) -> std::function<void()> {
                return [onResult, result = query(c)]() mutable { onResult(std::move(result)); };
            });
    }

    // Ends the connection and its worker; every later statement fails. Blocks until the
    // blocks already queued have run.
    void close();

    // The connection, for code that runs inside a block (data-access objects).
    Connection &connection();
    bool isWorkerThread() const;

Q_SIGNALS:
    // Tables touched by committed transactions, emitted after the block that committed them.
    // Emitted on the worker thread; receivers on other threads get it queued.
    void tablesChanged(const QStringList &tables);

protected:
    // Runs once, on the worker, right after the connection opened and before the first block:
    // the open sequence of a concrete database. An exception fails the opening.
    virtual void onOpen(Connection &connection);

private:
    friend struct database_detail::BlockAwaiter;
    void submit(std::function<void(Connection &)> job, std::shared_ptr<database_detail::BlockState> state,
        std::coroutine_handle<> handle);
    void runBlock(const std::function<void(Connection &)> &job, database_detail::BlockState &state);
    void ensureOpen();
    void flushChanges();
    // `produce` runs the query on the worker and returns the delivery of its result.
    std::shared_ptr<QObject> startWatch(const QStringList &tables, QObject *context,
        std::function<std::function<void()>(Connection &)> produce);

    PathResolver m_resolvePath;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr;
    std::unique_ptr<Connection> m_connection;
    std::atomic<State> m_state { State::NotOpened };
    std::exception_ptr m_openError;
};

} // namespace korvo::db
