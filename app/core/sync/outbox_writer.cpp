#include "core/sync/outbox_writer.h"

#include "core/errors/write_refusals.h"
#include "core/sync/immediate_push_queue.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "database/tables/sync_tables.h"

#include <QDebug>
#include <QMutexLocker>
#include <stdexcept>

namespace korvo::sync {

namespace {
namespace outbox_writer_cpp {

// A window of ten seconds: 9,999,999 microseconds still count as inside it.
constexpr qint64 kUncertainWindowMs = 10000;

// Rows whose loss nobody needs to hear of.
bool bestEffort(const QString &entityType)
{
    return entityType == QLatin1String("user_activity") || entityType == QLatin1String("notification");
}

} // namespace outbox_writer_cpp
} // namespace

OutboxWriter::OutboxWriter(db::AppDatabase &database, std::shared_ptr<ImmediatePushQueue> queue, Clock clock)
    : m_db(database)
    , m_queue(std::move(queue))
    , m_clock(std::move(clock))
{
}

QCoro::Task<void> OutboxWriter::finishEnqueue(qint64 outboxId)
{
    db::AppDatabase *database = &m_db;
    const std::optional<db::SyncMemory::SendAfterCommit> note
        = database->syncDao().takeSendAfterCommit(outboxId);
    if (!note) {
        co_return;
    }
    auto readTask = database->run(
        [database, outboxId](db::Connection &) { return database->syncDao().getPendingById(outboxId); });
    const std::optional<db::PendingSync> row = co_await std::move(readTask);
    // The enqueueing transaction was rolled back, or the row is no longer ours to send.
    if (!row || row->status != QLatin1String("pushing") || row->entityType != note->entityType
        || row->localId != note->localId) {
        co_return;
    }
    const db::PendingSync snapshot = *row;

    // A write sent at once on request never waits: its caller is waiting for the answer.
    if (!note->immediate) {
        bool hold = answersUncertain();
        if (!hold) {
            auto behindTask = database->run([database, snapshot](db::Connection &) {
                return database->syncDao().behindUnconfirmed(snapshot);
            });
            hold = co_await std::move(behindTask);
        }
        if (hold) {
            auto holdTask = database->run([database, outboxId](db::Connection &) {
                return database->syncDao().updateStatus(outboxId, QStringLiteral("pending"));
            });
            co_await std::move(holdTask);
            held(note->entityType);
            co_return;
        }
    }

    std::exception_ptr failure;
    try {
        auto pushTask = push(outboxId);
        co_await std::move(pushTask);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        co_return;
    }
    if (answerMayBeLost(failure)) {
        // The server may have applied it: the write stands and its row waits "Not confirmed".
        // A caller that asked for the answer hears of it itself.
        if (note->immediate) {
            std::rethrow_exception(failure);
        }
        lost(note->entityType);
        co_return;
    }
    auto undoTask = undoRejected(snapshot);
    co_await std::move(undoTask);
    if (note->dropOnRefusal) {
        // Also when the undo failed: a refused create leaves no record behind.
        auto dropTask = database->run(
            [database, entityType = note->entityType, localId = note->localId](
                db::Connection &) { database->syncDao().dropLocalCreate(entityType, localId); });
        co_await std::move(dropTask);
    }
    std::rethrow_exception(failure);
}

QCoro::Task<void> OutboxWriter::writeThenEnqueueSteps(
    std::function<void()> write, std::function<qint64()> enqueueStep)
{
    db::AppDatabase *database = &m_db;
    // The write and its request stand or fall together; a row to be sent at once is stored
    // "pushing" with them and goes out once they are committed.
    auto bothTask = database->transaction([write, enqueueStep](db::Connection &) {
        write();
        return enqueueStep();
    });
    const qint64 outboxId = co_await std::move(bothTask);
    auto finishTask = finishEnqueue(outboxId);
    co_await std::move(finishTask);
}

bool OutboxWriter::answersUncertain() const
{
    QMutexLocker lock(&m_mutex);
    return m_lostAt && m_lostAt->msecsTo(now()) < outbox_writer_cpp::kUncertainWindowMs;
}

QCoro::Task<void> OutboxWriter::push(qint64 outboxId)
{
    if (!m_queue) {
        throw std::logic_error("OutboxWriter: no push queue");
    }
    auto task = m_queue->pushPendingNow(outboxId);
    co_await std::move(task);
}

void OutboxWriter::lost(const QString &entityType)
{
    if (outbox_writer_cpp::bestEffort(entityType)) {
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_lostAt = now();
    }
    held(entityType);
}

void OutboxWriter::held(const QString &entityType)
{
    if (outbox_writer_cpp::bestEffort(entityType)) {
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        const QDateTime at = now();
        if (m_toastAt && m_toastAt->msecsTo(at) < outbox_writer_cpp::kUncertainWindowMs) {
            return;
        }
        m_toastAt = at;
    }
    if (m_queue) {
        m_queue->showUnconfirmedToast();
    }
}

QCoro::Task<void> OutboxWriter::undoRejected(db::PendingSync row)
{
    if (!m_queue) {
        co_return;
    }
    try {
        auto task = m_queue->undoRejected(row);
        co_await std::move(task);
    } catch (const std::exception &e) {
        qWarning().noquote() << QString(QStringLiteral("OutboxWriter: undo of a refused ") + row.entityType
            + QStringLiteral(" failed — ") + QString::fromUtf8(e.what()));
    } catch (...) {
        qWarning().noquote() << QString(QStringLiteral("OutboxWriter: undo of a refused ") + row.entityType
            + QStringLiteral(" failed — unknown error"));
    }
}

bool OutboxWriter::answerMayBeLost(const std::exception_ptr &error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const OnlineWriteUnconfirmedException &) {
        return true;
    } catch (...) {
    }
    return m_queue && m_queue->answerMayBeLost(error);
}

QDateTime OutboxWriter::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

} // namespace korvo::sync
