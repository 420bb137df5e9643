#include "core/network/remote_failures.h"
#include "core/sync/push/bulk_create_reconciler.h"
#include "core/sync/push/sync_queue.h"
#include "core/sync/push/sync_queue_db.h"
#include "core/sync/push/variation_temp_id_repair.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"

#include <QDebug>
#include <QSet>
#include <qcoro/qcorosignal.h>

namespace korvo::sync {

namespace {
namespace sync_queue_drain_cpp {

QString keyOf(const db::PendingSync &row)
{
    return QString::number(row.id) + u'/' + row.operation;
}

QString errorText(const std::exception &error)
{
    if (const auto *korvo = dynamic_cast<const KorvoException *>(&error)) {
        return korvo->text();
    }
    return QString::fromUtf8(error.what());
}

} // namespace sync_queue_drain_cpp
} // namespace

QCoro::Task<void> SyncQueue::drainQueue()
{
    // Offline-only and online-only modes send their writes otherwise.
    if (m_autoSync && !m_autoSync()) {
        co_return;
    }
    auto draining = drainCore();
    co_await std::move(draining);
}

QCoro::Task<void> SyncQueue::drainCore()
{
    if (m_draining) {
        co_await qCoro(m_gate.get(), &DrainGate::ended);
        co_return;
    }
    m_draining = true;
    try {
        auto running = runDrain();
        co_await std::move(running);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("SyncQueue: drain failed — ")
                + sync_queue_drain_cpp::errorText(error);
        m_state->markFailed();
    } catch (...) {
        qDebug().noquote() << QStringLiteral("SyncQueue: drain failed — unknown error");
        m_state->markFailed();
    }
    m_draining = false;
    if (m_activity) {
        m_activity->clear();
    }
    Q_EMIT m_gate->ended();
}

QCoro::Task<void> SyncQueue::runDrain()
{
    using namespace sync_queue_drain_cpp;
    m_state->markSyncing();
    m_bulkReconciler->forget();

    struct Step {
        int (db::SyncDao::*run)();
        const char *before;
        const char *after;
    };
    static const Step housekeeping[] = {
        { &db::SyncDao::resetStalePushing, "revived ", " stale pushing row(s)" },
        { &db::SyncDao::purgeUnsupportedPendingSyncs, "purged ", " unsupported queue row(s)" },
        { &db::SyncDao::dropDeferredCompanyWipes, "dropped ", " deferred company wipe(s)" },
        { &db::SyncDao::dropOrphanCatalogChildren, "dropped ", " orphan barcode/add-on row(s)" },
        { &db::SyncDao::requeueNotFoundDeletes, "re-queued ", " delete(s) buried on HTTP 404" },
        { &db::SyncDao::foldStrandedUpdates, "folded ", " update(s) into their unsent create" },
        { &db::SyncDao::repairFailedRefs, "repaired ", " failed row(s) from their local rows" },
    };
    for (const Step &step : housekeeping) {
        // Variation updates stuck on a temporary id are settled before failed rows are repaired.
        if (step.run == &db::SyncDao::repairFailedRefs) {
            auto repairing
                = m_db.run([repair = m_variationRepair.get()](db::Connection &c) { return repair->run(c); });
            const int repaired = co_await std::move(repairing);
            if (repaired > 0) {
                qDebug().noquote() << QStringLiteral("SyncQueue: repaired ") + QString::number(repaired)
                        + QStringLiteral(" variation row(s) stuck on a temp id");
            }
        }
        auto running = onDb([run = step.run](db::SyncDao &dao) { return (dao.*run)(); });
        const int count = co_await std::move(running);
        if (count > 0) {
            qDebug().noquote() << QStringLiteral("SyncQueue: ") + QString::fromLatin1(step.before)
                    + QString::number(count) + QString::fromLatin1(step.after);
        }
    }

    // The activity log goes in bulk first; while the bulk road is only deferred, this drain
    // leaves the activity rows for the next one rather than sending them one by one.
    bool activitiesDeferred = false;
    {
        bool lost = false;
        try {
            auto batches = m_activityBatches->pushAll();
            activitiesDeferred = co_await std::move(batches) == ActivityBatchOutcome::deferred;
        } catch (const NoInternetException &) {
            lost = true;
        }
        if (lost) {
            qDebug().noquote() << QStringLiteral(
                "SyncQueue: lost internet sending activities — stopping drain");
            m_state->markOffline();
            co_return;
        }
    }

    QSet<QString> tried;
    int doneCount = 0;
    int timeouts = 0;
    for (;;) {
        // Without payloads: each row is read again in full before it is sent.
        auto listing = onDb([](db::SyncDao &dao) { return dao.pendingHeads(); });
        std::vector<db::PendingSync> pass;
        for (db::PendingSync &row : co_await std::move(listing)) {
            if (!tried.contains(keyOf(row)) && !(activitiesDeferred && row.entityType == u"user_activity")) {
                pass.push_back(std::move(row));
            }
        }
        if (pass.empty()) {
            break;
        }
        auto refreshing = onDb([this](db::SyncDao &) {
            m_hold.refresh();
            return 0;
        });
        co_await std::move(refreshing);
        int released = 0;
        const int n = int(pass.size());
        for (int i = 0; i < n; ++i) {
            const db::PendingSync &listed = pass[std::size_t(i)];
            const QString key = keyOf(listed);
            tried.insert(key);
            std::optional<db::PendingSync> row;
            bool checkFailed = false;
            QString checkError;
            try {
                auto checking = readyToSend(listed.id, [&tried, &released, key] {
                    tried.remove(key);
                    ++released;
                });
                row = co_await std::move(checking);
            } catch (const std::exception &error) {
                checkFailed = true;
                checkError = errorText(error);
            }
            if (checkFailed) {
                auto striking = strike(listed, checkError, false);
                co_await std::move(striking);
                continue;
            }
            if (!row) {
                continue;
            }
            const int done = doneCount + 1;
            if (m_activity) {
                m_activity->sending(*row, done, doneCount + n - i);
            }
            enum class Stop { none, offline, paused, other };
            Stop stop = Stop::none;
            QString message;
            try {
                auto pushing = push(*row);
                co_await std::move(pushing);
                timeouts = 0;
            } catch (const NoInternetException &) {
                stop = Stop::offline;
            } catch (const QueuePaused &error) {
                stop = Stop::paused;
                message = QString::fromStdString(error.what());
            } catch (const RowTimedOut &) {
                ++timeouts;
            } catch (const std::exception &error) {
                stop = Stop::other;
                message = errorText(error);
            }
            if (stop == Stop::offline) {
                qDebug().noquote() << QStringLiteral("SyncQueue: lost internet — stopping drain");
                m_state->markOffline();
                co_return;
            }
            if (stop == Stop::paused) {
                qDebug().noquote() << QStringLiteral("SyncQueue: queue paused — ") + message;
                m_state->markFailed();
                co_return;
            }
            if (timeouts >= 3) {
                qDebug().noquote()
                    << QStringLiteral("SyncQueue: %1 consecutive timeouts — stopping drain").arg(timeouts);
                m_state->markOffline();
                co_return;
            }
            if (stop == Stop::other) {
                qDebug().noquote()
                    << QStringLiteral("SyncQueue: %1#%2 — %3").arg(row->entityType, row->localId, message);
            }
            doneCount = done;
        }
        if (released == n) {
            break;
        }
    }

    auto failedRows = onDb([](db::SyncDao &dao) { return !dao.getFailed().empty(); });
    if (co_await std::move(failedRows)) {
        m_state->markFailed();
    } else {
        m_state->markIdle();
    }
}

QCoro::Task<bool> SyncQueue::flushForModeTransition()
{
    auto resetting = onDb([](db::SyncDao &dao) {
        std::vector<qint64> ids;
        for (const db::PendingSync &row : dao.getFailed()) {
            ids.push_back(row.id);
        }
        for (const db::PendingSync &row : dao.getPending()) {
            if (row.retryCount > 0) {
                ids.push_back(row.id);
            }
        }
        for (const qint64 id : ids) {
            dao.resetForRetry(id);
        }
        return 0;
    });
    co_await std::move(resetting);
    auto draining = drainCore();
    co_await std::move(draining);
    auto checking = onDb([](db::SyncDao &dao) {
        return dao.getPending().empty() && dao.getFailed().empty() && dao.countPending() == 0;
    });
    co_return co_await std::move(checking);
}

} // namespace korvo::sync
