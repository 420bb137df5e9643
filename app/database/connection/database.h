#pragma once

#include "database/connection/connection.h"

#include <QObject>
#include <QStringList>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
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
    // result comes at once. The watch ends when the returned handle is dropped or `context`
    // is destroyed.
    template <typename R>
    std::shared_ptr<QObject> watch(const QStringList &tables, std::function<R(Connection &)> query,
        QObject *context, std::function<void(R)> onResult)
    {
        auto deliver = [context, onResult = std::move(onResult)](R result) {
            QMetaObject::invokeMethod(
                context, [onResult, result = std::move(result)]() mutable { onResult(std::move(result)); },
                Qt::QueuedConnection);
        };
        return startWatch(tables,
            [query = std::move(query), deliver = std::move(deliver)](Connection &c) { deliver(query(c)); });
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
    std::shared_ptr<QObject> startWatch(const QStringList &tables, std::function<void(Connection &)> rerun);

    PathResolver m_resolvePath;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr;
    std::unique_ptr<Connection> m_connection;
    std::atomic<State> m_state { State::NotOpened };
    std::exception_ptr m_openError;
};

} // namespace korvo::db
