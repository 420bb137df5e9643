#include "core/sync/pull/master_data_sync.h"

#include "core/errors/korvo_exception.h"
#include "core/network/server_clock.h"
#include "core/sync/push/sync_state.h"
#include "core/sync/sync_mode.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"
#include "database/daos/sync/sync_memory.h"

#include <QDebug>
#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace korvo::sync {

namespace {
namespace master_data_sync_cpp {

void masterLog(const QString &line)
{
    qDebug().noquote() << line;
}

// Waits for the run; its failure is passed on unless `quiet`.
QCoro::Task<void> waitFor(std::shared_ptr<master_data_sync_detail::PullRun> run, bool quiet)
{
    if (!run->done) {
        co_await qCoro(run.get(), &master_data_sync_detail::PullRun::finished);
    }
    if (run->error && !quiet) {
        std::rethrow_exception(run->error);
    }
}

} // namespace master_data_sync_cpp
} // namespace

using master_data_sync_cpp::masterLog;

using master_data_sync_cpp::waitFor;

MasterDataSync::MasterDataSync(
    db::AppDatabase &database, SyncActivityNotifier &activity, Services services, QObject *parent)
    : QObject(parent)
    , m_db(database)
    , m_activity(activity)
    , m_services(std::move(services))
{
    qRegisterMetaType<PulledEntity>();
}

MasterDataSync::~MasterDataSync() = default;

template <typename F> auto MasterDataSync::onDb(F fn)
{
    return m_db.run(
        [fn = std::move(fn), database = &m_db](db::Connection &) { return fn(database->syncDao()); });
}

QDateTime MasterDataSync::now() const
{
    return m_services.clock ? m_services.clock() : QDateTime::currentDateTime();
}

void MasterDataSync::registerPull(const QString &key, PullFunction pull, std::chrono::seconds maxAge)
{
    if (!m_entries.contains(key)) {
        m_order.append(key);
    }
    m_entries.insert(key, Entry { std::move(pull), maxAge });
}

bool MasterDataSync::runsBackgroundSync() const
{
    const auto strategy = m_services.strategy ? m_services.strategy() : nullptr;
    return !strategy || strategy->autoSync();
}

bool MasterDataSync::pullsReadCache() const
{
    const auto strategy = m_services.strategy ? m_services.strategy() : nullptr;
    return !strategy || strategy->usesServer();
}

bool MasterDataSync::isDue(const std::optional<QDateTime> &lastSynced, std::chrono::seconds maxAge) const
{
    if (!lastSynced || !lastSynced->isValid()) {
        return true;
    }
    const QDateTime onDevice
        = m_services.serverClock ? m_services.serverClock->toDevice(*lastSynced) : *lastSynced;
    return onDevice.secsTo(now()) >= maxAge.count();
}

QCoro::Task<void> MasterDataSync::pull(QString key, Entry entry, bool fresh, bool fromScratch)
{
    std::shared_ptr<PullRun> running = m_running.value(key);
    if (running && !fresh) {
        auto joined = waitFor(running, false);
        co_await std::move(joined);
        co_return;
    }
    QPointer<MasterDataSync> self(this);
    while ((running = m_running.value(key))) {
        auto ending = waitFor(running, true);
        co_await std::move(ending);
        if (!self) {
            co_return;
        }
        std::shared_ptr<PullRun> later = m_running.value(key);
        if (later && !fromScratch) {
            auto joined = waitFor(later, false);
            co_await std::move(joined);
            co_return;
        }
    }
    auto run = std::make_shared<PullRun>();
    m_running.insert(key, run);
    // The run goes on by itself; every caller, this one included, waits on its end.
    auto started = execute(key, std::move(entry), fromScratch, run);
    Q_UNUSED(started);
    auto ended = waitFor(run, false);
    co_await std::move(ended);
}

QCoro::Task<void> MasterDataSync::execute(
    QString key, Entry entry, bool fromScratch, std::shared_ptr<PullRun> run)
{
    QPointer<MasterDataSync> self(this);
    db::SyncDao &dao = m_db.syncDao();
    // The push notes the pull guard compares against are kept in memory: no database hop.
    dao.notePullStart(key);
    const QDateTime startedAt = m_db.memory<db::SyncMemory>().now();
    try {
        if (fromScratch) {
            auto rewinding = onDb([key](db::SyncDao &d) {
                d.forgetPullWatermark(key);
                return 0;
            });
            co_await std::move(rewinding);
        }
        auto tracked = PullFailures::track(key, entry.pull);
        co_await std::move(tracked);
        if (self && dao.watermarkWrittenSince(key, startedAt)) {
            Q_EMIT pulled(PulledEntity { key, startedAt });
        }
    } catch (...) {
        run->error = std::current_exception();
    }
    run->done = true;
    if (self && m_running.value(key) == run) {
        m_running.remove(key);
    }
    Q_EMIT run->finished();
}

QCoro::Task<void> MasterDataSync::syncIfStale()
{
    if (!runsBackgroundSync()) {
        co_return;
    }
    QPointer<MasterDataSync> self(this);
    auto rewinding = onDb([](db::SyncDao &d) {
        d.rewindForTombstonesOnce();
        return 0;
    });
    co_await std::move(rewinding);
    const QStringList keys = m_order;
    const QHash<QString, Entry> entries = m_entries;
    const int total = int(keys.size());
    try {
        for (int n = 1; n <= total && self; ++n) {
            const QString key = keys.at(n - 1);
            auto reading = onDb([key](db::SyncDao &d) { return d.getLastSynced(key); });
            const std::optional<QDateTime> last = co_await std::move(reading);
            if (!self) {
                co_return;
            }
            if (!isDue(last, entries.value(key).maxAge)) {
                continue;
            }
            masterLog(QStringLiteral("MasterDataSync: syncing ") + key + QStringLiteral(" (stale)"));
            m_activity.receiving(key, n, total);
            try {
                auto pulling = pull(key, entries.value(key));
                co_await std::move(pulling);
            } catch (...) {
                masterLog(QStringLiteral("MasterDataSync: ") + key + QStringLiteral(" sync failed: ")
                    + describeFailure(std::current_exception()));
            }
        }
    } catch (...) {
        if (self) {
            m_activity.clear();
        }
        throw;
    }
    if (self) {
        m_activity.clear();
    }
}

QCoro::Task<void> MasterDataSync::forceSyncAll(bool fromScratch)
{
    if (!pullsReadCache()) {
        co_return;
    }
    QPointer<MasterDataSync> self(this);
    auto rewinding = onDb([](db::SyncDao &d) {
        d.rewindForTombstonesOnce();
        return 0;
    });
    co_await std::move(rewinding);
    const QStringList keys = m_order;
    const QHash<QString, Entry> entries = m_entries;
    const int total = int(keys.size());
    masterLog(QStringLiteral("MasterDataSync: force syncing all entities (%1 types)").arg(total));
    for (int n = 1; n <= total && self; ++n) {
        const QString key = keys.at(n - 1);
        masterLog(QStringLiteral("MasterDataSync: force syncing ") + key);
        m_activity.receiving(key, n, total);
        try {
            auto pulling = pull(key, entries.value(key), true, fromScratch);
            co_await std::move(pulling);
        } catch (...) {
            masterLog(QStringLiteral("MasterDataSync: ") + key + QStringLiteral(" force sync failed: ")
                + describeFailure(std::current_exception()));
        }
    }
    if (self) {
        m_activity.clear();
    }
    masterLog(QStringLiteral("MasterDataSync: force sync all complete"));
}

QCoro::Task<void> MasterDataSync::forceSyncOne(QString key, bool fromScratch)
{
    if (!pullsReadCache() || !m_entries.contains(key)) {
        co_return;
    }
    QPointer<MasterDataSync> self(this);
    auto draining = drainPendingFirst();
    co_await std::move(draining);
    if (!self || !m_entries.contains(key)) {
        co_return;
    }
    m_activity.receiving(key, 1, 1);
    try {
        auto pulling = pull(key, m_entries.value(key), true, fromScratch);
        co_await std::move(pulling);
    } catch (...) {
        masterLog(QStringLiteral("MasterDataSync: force sync ") + key + QStringLiteral(" failed: ")
            + describeFailure(std::current_exception()));
    }
    if (self) {
        m_activity.clear();
    }
}

QCoro::Task<void> MasterDataSync::pullNow(QString key)
{
    if (!m_entries.contains(key)) {
        co_return;
    }
    auto pulling = pull(key, m_entries.value(key), true);
    co_await std::move(pulling);
}

QCoro::Task<void> MasterDataSync::forcePullAllFromServer()
{
    if (!pullsReadCache()) {
        co_return;
    }
    QPointer<MasterDataSync> self(this);
    // Local work reaches the server before the local copies are replaced.
    auto draining = drainPendingFirst();
    co_await std::move(draining);
    auto clearing = onDb([](db::SyncDao &d) { return d.clearAllSyncMetadata(); });
    co_await std::move(clearing);
    if (!self) {
        co_return;
    }
    auto pulling = forceSyncAll(true);
    co_await std::move(pulling);
}

QCoro::Task<void> MasterDataSync::forgetWatermark(QString entityType)
{
    QPointer<MasterDataSync> self(this);
    const QString key = db::SyncDao::pullKeyFor(entityType);
    while (self && m_running.contains(key)) {
        auto ending = waitFor(m_running.value(key), true);
        co_await std::move(ending);
    }
    auto rewinding = onDb([entityType](db::SyncDao &d) {
        d.forgetPullWatermark(entityType);
        return 0;
    });
    co_await std::move(rewinding);
}

QCoro::Task<void> MasterDataSync::drainPendingFirst()
{
    connectivity::QueueDrainer *queue = m_services.queue ? m_services.queue() : nullptr;
    if (!runsBackgroundSync() || !queue) {
        co_return;
    }
    try {
        auto counting = onDb([](db::SyncDao &d) { return d.countPending(); });
        if (co_await std::move(counting) == 0) {
            co_return;
        }
        auto draining = queue->drainQueue();
        co_await std::move(draining);
    } catch (...) {
        masterLog(QStringLiteral("MasterDataSync: pre-pull drain failed: ")
            + describeFailure(std::current_exception()));
    }
}

} // namespace korvo::sync
