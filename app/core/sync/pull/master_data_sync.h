#pragma once

#include "core/connectivity/sync_pass_services.h"
#include "core/sync/pull/pull_failures.h"
#include "core/sync/push/online_rejection_undo.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {
class ServerClock;
} // namespace korvo

namespace korvo::db {
class AppDatabase;
} // namespace korvo::db

namespace korvo::sync {

class SyncActivityNotifier;
class SyncStrategy;

// A pull that wrote its list's watermark.
struct PulledEntity {
    QString key;
    // The device's time when the run began, before any of it ran.
    QDateTime startedAt;

    bool operator==(const PulledEntity &) const = default;
};

namespace master_data_sync_detail {
// One run of one key, awaited by every caller that joins it.
class PullRun : public QObject {
    Q_OBJECT

public:
    bool done = false;
    std::exception_ptr error;

Q_SIGNALS:
    void finished();
};
} // namespace master_data_sync_detail

// What the runner looks up as it goes; each may be missing.
struct PullRunnerServices {
    // The sync mode's strategy; none acts as hybrid.
    std::function<std::shared_ptr<const SyncStrategy>()> strategy;
    // The push queue, drained before a single list is pulled.
    std::function<connectivity::QueueDrainer *()> queue;
    // Converts stored watermarks (server times) to the device's clock.
    ServerClock *serverClock = nullptr;
    // The device's time; the system clock when empty.
    std::function<QDateTime()> clock;
};

// The registry and runner of every pulled list: each key has a pull function and a maximum
// age. Keys run one after another within an operation, and never two runs of one key at once.
// Lives on the main thread.
class MasterDataSync : public QObject, public connectivity::PullEngine, public SingleListPull {
    Q_OBJECT

public:
    using Services = PullRunnerServices;

    MasterDataSync(db::AppDatabase &database, SyncActivityNotifier &activity, Services services = {},
        QObject *parent = nullptr);
    ~MasterDataSync() override;

    // Adds the key, or replaces its entry in place.
    void registerPull(const QString &key, PullFunction pull, std::chrono::seconds maxAge);
    QStringList registeredKeys() const { return m_order; }
    bool isRegistered(const QString &key) const { return m_entries.contains(key); }

    // Pulls every due key (background sync only). A failing key is logged and the next runs.
    QCoro::Task<void> syncIfStale() override;
    // Pulls every key, waiting for runs in flight to end first.
    QCoro::Task<void> forceSyncAll() override { return forceSyncAll(false); }
    QCoro::Task<void> forceSyncAll(bool fromScratch);
    // Drains the outbox, then pulls one key; never fails.
    QCoro::Task<void> forceSyncOne(QString key, bool fromScratch = false) override;
    // Pulls the key now (after a run in flight); its failure reaches the caller.
    QCoro::Task<void> pullNow(QString key);
    // Drains, rewinds every list and pulls everything again.
    QCoro::Task<void> forcePullAllFromServer();
    // Rewinds the entity's list once no pull of it runs; pulls nothing now.
    QCoro::Task<void> forgetWatermark(QString entityType);

    // A list never pulled, or pulled at least `maxAge` ago, is due.
    bool isDue(const std::optional<QDateTime> &lastSynced, std::chrono::seconds maxAge) const;

Q_SIGNALS:
    void pulled(const korvo::sync::PulledEntity &entity);

private:
    using PullRun = master_data_sync_detail::PullRun;
    struct Entry {
        PullFunction pull;
        std::chrono::seconds maxAge;
    };

    QCoro::Task<void> pull(QString key, Entry entry, bool fresh = false, bool fromScratch = false);
    QCoro::Task<void> execute(QString key, Entry entry, bool fromScratch, std::shared_ptr<PullRun> run);
    QCoro::Task<void> drainPendingFirst();
    bool runsBackgroundSync() const;
    bool pullsReadCache() const;
    QDateTime now() const;
    template <typename F> auto onDb(F fn);

    db::AppDatabase &m_db;
    SyncActivityNotifier &m_activity;
    Services m_services;
    QStringList m_order;
    QHash<QString, Entry> m_entries;
    QHash<QString, std::shared_ptr<PullRun>> m_running;
};

} // namespace korvo::sync

Q_DECLARE_METATYPE(korvo::sync::PulledEntity)
