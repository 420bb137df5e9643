#pragma once

#include "core/connectivity/connectivity_status.h"
#include "core/connectivity/network_interfaces.h"
#include "core/sync/online_state.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {
class Delay;
}

namespace korvo::db {
class AppDatabase;
}

namespace korvo::di {
class ServiceRegistry;
}

namespace korvo::connectivity {

class InternetCheck;
class OneShotTimers;

// Where the application tells that it came back to the foreground; platforms without such
// events give none.
class AppResumeEvents : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void resumed();
};

// Decides whether the device is online (an interface is up and the internet answers the
// probes) and turns that into sync work: on coming online and on two timers it drains the
// outbox, pulls the server's data and refreshes the company options and the user's
// permissions. One per process, built on the UI thread; everything but `isOnline` runs there.
class ConnectivityService : public QObject, public sync::OnlineState, public ConnectivityStatus {
    Q_OBJECT

public:
    // What the service runs on; `interfaces` and `resume` may be missing.
    struct Platform {
        std::shared_ptr<NetworkInterfaces> interfaces;
        std::shared_ptr<InternetCheck> internet;
        std::shared_ptr<OneShotTimers> timers;
        // The pause between the two probes of an evaluation.
        std::shared_ptr<Delay> delay;
        std::shared_ptr<AppResumeEvents> resume;
    };

    static constexpr std::chrono::seconds kOnlineWatchdog { 300 };
    static constexpr std::chrono::seconds kFirstOfflineWatchdog { 15 };
    static constexpr std::chrono::seconds kLongestOfflineWatchdog { 120 };
    static constexpr std::chrono::seconds kQueueRetry { 120 };
    static constexpr std::chrono::milliseconds kSecondProbeDelay { 1200 };

    // The pass's other services come from `registry` when they are used (see
    // sync_pass_services.h); `signedIn` tells whether a session token is stored.
    ConnectivityService(di::ServiceRegistry &registry, db::AppDatabase &database, Platform platform,
        std::function<bool()> signedIn, QObject *parent = nullptr);
    ~ConnectivityService() override;

    // Evaluates, listens to interface changes, arms both timers and starts the change poller.
    // Runs on without an awaiting caller.
    void start();

    // Safe from any thread (the write guard reads it on the database worker).
    bool isOnline() const override;
    // The latest state given to listeners; none until the first evaluation applied one.
    std::optional<bool> latestState() const override { return m_latest; }
    // Calls `onChange` with the latest state at once, when there is one, and with every change
    // from then on, until `context` is destroyed or the service disposed.
    QMetaObject::Connection onConnectivityChanged(
        QObject *context, std::function<void(bool)> onChange) override;

    // Evaluates now and restarts the watchdog (resume, the offline banner's retry).
    QCoro::Task<void> refresh() override;
    // A sync pass now, when online and none is running.
    QCoro::Task<void> requestSync();
    // Drains the outbox when rows wait (not during a pass, not in offline-only mode).
    QCoro::Task<void> drainQueueIfPending();
    // Online, syncing on its own (or no mode known) and signed in: the change poller may poll.
    bool canSyncInBackground() const;
    // The next pass pulls everything.
    void markCacheRefreshNeeded() { m_firstSync = true; }
    bool firstSync() const { return m_firstSync; }
    // Ends the service for good: timers cancelled, listeners dropped, no timer armed again.
    void dispose();

Q_SIGNALS:
    void connectivityChanged(bool online);

private:
    QCoro::Task<void> init();
    QList<InterfaceKind> currentInterfaces();
    QCoro::Task<void> evaluateCurrent();
    QCoro::Task<void> evaluate(QList<InterfaceKind> kinds);
    QCoro::Task<bool> probeInternet();
    void applyStatus(bool online);
    void scheduleWatchdog();
    QCoro::Task<void> watchdogTick();
    void scheduleQueueRetry();
    QCoro::Task<void> queueRetryTick();
    QCoro::Task<void> onResume();
    QCoro::Task<void> maybeSync();
    QCoro::Task<void> runSync();
    void startHealthReport();
    template <typename T> T *safeGet() const;

    di::ServiceRegistry &m_registry;
    db::AppDatabase &m_db;
    Platform m_platform;
    std::function<bool()> m_signedIn;

    std::atomic<bool> m_online { false };
    std::optional<bool> m_latest;
    bool m_applied = false;
    bool m_firstSync = true;
    bool m_syncing = false;
    bool m_closed = false;
    std::optional<int> m_lastPendingCount;
    quint64 m_evaluation = 0;
    int m_offlineChecks = 0;
    std::optional<QList<InterfaceKind>> m_lastChange;
    std::unique_ptr<QObject> m_watchdog;
    std::unique_ptr<QObject> m_queueRetry;
    QList<QMetaObject::Connection> m_listening;
};

} // namespace korvo::connectivity
