#include "database/connection/database.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaMethod>
#include <QPointer>
#include <QThread>

namespace korvo::db {

namespace database_cpp {

// One object per thread that awaits database blocks: the worker posts the resumption to it,
// so the coroutine continues on the thread that started it.
QObject *resumeContext()
{
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        return QCoreApplication::instance();
    }
    thread_local std::unique_ptr<QObject> context = std::make_unique<QObject>();
    return context.get();
}

} // namespace database_cpp

void database_detail::WatchRelay::post(std::function<void()> delivery)
{
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(delivery));
    }
    Q_EMIT posted();
}

void database_detail::WatchRelay::deliverNext()
{
    std::function<void()> delivery;
    {
        const std::lock_guard lock(m_mutex);
        if (m_queue.empty()) {
            return;
        }
        delivery = std::move(m_queue.front());
        m_queue.pop_front();
    }
    if (m_active) {
        delivery();
    }
}

bool database_detail::WatchRelay::isActive() const
{
    // The context's end removes the only connection of `posted`.
    return m_active && isSignalConnected(QMetaMethod::fromSignal(&WatchRelay::posted));
}

void database_detail::BlockAwaiter::await_suspend(std::coroutine_handle<> handle)
{
    database->submit(std::move(job), std::move(state), handle);
}

Database::Database(PathResolver resolvePath, QObject *parent)
    : QObject(parent)
    , m_resolvePath(std::move(resolvePath))
{
    m_thread = new QThread();
    m_thread->setObjectName(QStringLiteral("korvo-db"));
    m_worker = new QObject();
    m_worker->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

Database::~Database()
{
    close();
    delete m_thread;
}

void Database::submit(std::function<void(Connection &)> job,
    std::shared_ptr<database_detail::BlockState> state, std::coroutine_handle<> handle)
{
    QObject *context = database_cpp::resumeContext();
    // A resumption still queued when the database is destroyed is dropped: its awaiting
    // coroutine belongs to owners that went with the database.
    auto resume = [handle, self = QPointer<Database>(this)] {
        if (self) {
            handle.resume();
        }
    };
    if (m_state == State::Closed) {
        state->error = std::make_exception_ptr(DatabaseClosedException());
        QMetaObject::invokeMethod(context, resume, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(
        m_worker,
        [this, job = std::move(job), state = std::move(state), context, resume]() mutable {
            runBlock(job, *state);
            QMetaObject::invokeMethod(context, resume, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void Database::runBlock(const std::function<void(Connection &)> &job, database_detail::BlockState &state)
{
    try {
        ensureOpen();
        job(*m_connection);
    } catch (...) {
        state.error = std::current_exception();
    }
    flushChanges();
}

void Database::ensureOpen()
{
    switch (m_state.load()) {
    case State::Open:
        return;
    case State::Failed:
        std::rethrow_exception(m_openError);
    case State::Closed:
        throw DatabaseClosedException();
    case State::NotOpened:
    case State::Opening:
        break;
    }
    m_state = State::Opening;
    try {
        auto connection = std::make_unique<Connection>(m_resolvePath());
        connection->open();
        onOpen(*connection);
        m_connection = std::move(connection);
        m_state = State::Open;
    } catch (...) {
        m_openError = std::current_exception();
        m_state = State::Failed;
        throw;
    }
}

void Database::onOpen(Connection &) { }

void Database::flushChanges()
{
    if (!m_connection) {
        return;
    }
    const QSet<QString> changed = m_connection->takeCommittedChanges();
    if (!changed.isEmpty()) {
        QStringList tables(changed.cbegin(), changed.cend());
        tables.sort();
        Q_EMIT tablesChanged(tables);
    }
}

std::shared_ptr<QObject> Database::startWatch(
    const QStringList &tables, QObject *context, std::function<std::function<void()>(Connection &)> produce)
{
    Q_ASSERT(context);
    if (m_state == State::Closed) {
        throw DatabaseClosedException();
    }
    using database_detail::WatchRelay;
    auto relay = std::make_shared<WatchRelay>();
    QObject::connect(
        relay.get(), &WatchRelay::posted, context,
        [weak = std::weak_ptr<WatchRelay>(relay)] {
            if (const auto alive = weak.lock()) {
                alive->deliverNext();
            }
        },
        Qt::QueuedConnection);
    auto run = [this, relay, produce = std::move(produce)] {
        if (!relay->isActive()) {
            return;
        }
        try {
            ensureOpen();
            relay->post(produce(*m_connection));
        } catch (const std::exception &e) {
            qWarning() << "Database: watch query failed:" << e.what();
        }
    };
    const QSet<QString> watched(tables.cbegin(), tables.cend());
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        this, &Database::tablesChanged, m_worker,
        [relay, watched, run, connection](const QStringList &changed) {
            if (!relay->isActive()) {
                QObject::disconnect(*connection);
                return;
            }
            for (const QString &table : changed) {
                if (watched.contains(table)) {
                    run();
                    return;
                }
            }
        },
        Qt::DirectConnection);
    QMetaObject::invokeMethod(m_worker, run, Qt::QueuedConnection);
    // The handle shares the relay; dropping it ends the watch even while the worker holds on.
    return std::shared_ptr<QObject>(relay.get(), [relay](QObject *) { relay->stop(); });
}

void Database::close()
{
    if (isWorkerThread()) {
        // From inside a block: end the connection now; the thread stops after this block.
        m_connection.reset();
        m_state = State::Closed;
        m_thread->quit();
        return;
    }
    if (m_state != State::Closed && m_thread->isRunning()) {
        // Runs after every block queued so far; later submissions fail at once.
        QMetaObject::invokeMethod(
            m_worker,
            [this] {
                m_connection.reset();
                m_state = State::Closed;
            },
            Qt::BlockingQueuedConnection);
    }
    m_state = State::Closed;
    m_thread->quit();
    m_thread->wait();
    // Deleted as the thread finished.
    m_worker = nullptr;
}

Connection &Database::connection()
{
    Q_ASSERT_X(isWorkerThread(), "Database::connection", "database work must run inside a block");
    if (!m_connection) {
        throw DatabaseClosedException();
    }
    return *m_connection;
}

bool Database::isWorkerThread() const
{
    return QThread::currentThread() == m_thread;
}

} // namespace korvo::db
