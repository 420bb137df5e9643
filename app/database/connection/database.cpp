#include "database/connection/database.h"

#include <QCoreApplication>
#include <QDebug>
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
    auto resume = [handle] { handle.resume(); };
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
    const QStringList &tables, std::function<void(Connection &)> rerun)
{
    // The handle lives on the caller's side; the worker checks `alive` before each run.
    auto alive = std::make_shared<std::atomic<bool>>(true);
    auto handle = std::shared_ptr<QObject>(new QObject(), [alive](QObject *object) {
        *alive = false;
        object->deleteLater();
    });
    auto run = [this, alive, rerun = std::move(rerun)] {
        if (!*alive) {
            return;
        }
        try {
            ensureOpen();
            rerun(*m_connection);
        } catch (const std::exception &e) {
            qWarning() << "Database: watch query failed:" << e.what();
        }
    };
    const QSet<QString> watched(tables.cbegin(), tables.cend());
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        this, &Database::tablesChanged, m_worker,
        [alive, watched, run, connection](const QStringList &changed) {
            if (!*alive) {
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
    return handle;
}

void Database::close()
{
    if (m_state == State::Closed || !m_thread->isRunning()) {
        m_state = State::Closed;
        return;
    }
    if (isWorkerThread()) {
        // From inside a block: end the connection now; the thread stops after this block.
        m_connection.reset();
        m_state = State::Closed;
        m_thread->quit();
        return;
    }
    // Runs after every block queued so far; later submissions fail at once.
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            m_connection.reset();
            m_state = State::Closed;
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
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
