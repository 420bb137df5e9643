#include "core/connectivity/connectivity_service.h"

#include "core/connectivity/internet_check.h"
#include "core/connectivity/one_shot_timers.h"
#include "core/connectivity/sync_pass_services.h"
#include "core/errors/korvo_exception.h"
#include "core/network/delay.h"
#include "core/sync/sync_mode.h"
#include "core/utils/detached_task.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "database/daos/sync/sync_dao.h"
#include "di/service_registry.h"

#include <QDebug>
#include <algorithm>
#include <exception>

namespace korvo::connectivity {

namespace {
namespace connectivity_service_cpp {

void log(const QString &text)
{
    qDebug().noquote() << QStringLiteral("ConnectivityService: ") + text;
}

void logFailure(const QString &text, const std::exception_ptr &error)
{
    log(text + QStringLiteral(" — ") + describeFailure(error));
}

// What a pass may do under the company's mode; no mode known counts as hybrid.
struct Allowed {
    bool autoSync = true;
    bool usesServer = true;
};

Allowed allowedBy(const std::shared_ptr<const sync::SyncStrategy> &strategy)
{
    return strategy ? Allowed { strategy->autoSync(), strategy->usesServer() } : Allowed {};
}

} // namespace connectivity_service_cpp
} // namespace

ConnectivityService::ConnectivityService(di::ServiceRegistry &registry, db::AppDatabase &database,
    Platform platform, std::function<bool()> signedIn, QObject *parent)
    : QObject(parent)
    , m_registry(registry)
    , m_db(database)
    , m_platform(std::move(platform))
    , m_signedIn(std::move(signedIn))
{
}

ConnectivityService::~ConnectivityService()
{
    dispose();
}

template <typename T> T *ConnectivityService::safeGet() const
{
    try {
        return m_registry.isRegistered<T>() ? &m_registry.get<T>() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

bool ConnectivityService::isOnline() const
{
    return m_online.load();
}

QMetaObject::Connection ConnectivityService::onConnectivityChanged(
    QObject *context, std::function<void(bool)> onChange)
{
    if (m_closed) {
        return {};
    }
    if (m_latest) {
        onChange(*m_latest);
    }
    return connect(this, &ConnectivityService::connectivityChanged, context, std::move(onChange));
}

void ConnectivityService::start()
{
    startDetached(init(), QStringLiteral("ConnectivityService: start-up"));
}

QCoro::Task<void> ConnectivityService::init()
{
    using connectivity_service_cpp::log;
    QPointer<ConnectivityService> self(this);
    log(QStringLiteral("initializing"));
    co_await evaluateCurrent();
    if (!self || m_closed) {
        co_return;
    }
    if (NetworkInterfaces *interfaces = m_platform.interfaces.get()) {
        m_listening.append(
            connect(interfaces, &NetworkInterfaces::changed, this, [this](const QList<InterfaceKind> &kinds) {
                // The same list again is no change.
                if (m_lastChange == kinds) {
                    return;
                }
                m_lastChange = kinds;
                startDetached(evaluate(kinds), QStringLiteral("ConnectivityService: evaluation"));
            }));
        m_listening.append(connect(interfaces, &NetworkInterfaces::failed, this,
            [](const QString &error) { log(QStringLiteral("change stream — ") + error); }));
    }
    log(QStringLiteral("initial connectivity evaluated, listening for changes"));
    scheduleWatchdog();
    scheduleQueueRetry();
    if (AppResumeEvents *resume = m_platform.resume.get()) {
        m_listening.append(connect(resume, &AppResumeEvents::resumed, this,
            [this] { startDetached(onResume(), QStringLiteral("ConnectivityService: resume")); }));
    }
    if (ChangeFeedPoller *poller = safeGet<ChangeFeedPoller>()) {
        poller->start();
    }
}

QList<InterfaceKind> ConnectivityService::currentInterfaces()
{
    // A platform that cannot tell counts as having some interface: the probes decide.
    try {
        if (m_platform.interfaces) {
            return m_platform.interfaces->current();
        }
    } catch (...) {
    }
    return { InterfaceKind::other };
}

QCoro::Task<void> ConnectivityService::evaluateCurrent()
{
    auto evaluated = evaluate(currentInterfaces());
    co_await std::move(evaluated);
}

QCoro::Task<void> ConnectivityService::evaluate(QList<InterfaceKind> kinds)
{
    QPointer<ConnectivityService> self(this);
    const quint64 evaluation = ++m_evaluation;
    const bool someInterface = std::any_of(
        kinds.cbegin(), kinds.cend(), [](InterfaceKind kind) { return kind != InterfaceKind::none; });
    bool online = false;
    if (someInterface) {
        online = co_await probeInternet();
    } else {
        if (m_applied && !m_online) {
            co_return;
        }
        const std::shared_ptr<InternetCheck> internet = m_platform.internet;
        online = co_await internet->hasInternet();
    }
    // Only the newest evaluation may apply its answer.
    if (!self || m_closed || evaluation != m_evaluation) {
        co_return;
    }
    applyStatus(online);
}

QCoro::Task<bool> ConnectivityService::probeInternet()
{
    // Keeps the checker alive across the waits whatever happens to the service.
    const std::shared_ptr<InternetCheck> internet = m_platform.internet;
    const std::shared_ptr<Delay> delay = m_platform.delay;
    QPointer<ConnectivityService> self(this);
    if (co_await internet->hasInternet()) {
        co_return true;
    }
    // A service that goes meanwhile ends the pause and asks no more: nobody is left to tell.
    if (!self) {
        co_return false;
    }
    co_await delay->waitWhile(kSecondProbeDelay, *this);
    if (!self) {
        co_return false;
    }
    co_return co_await internet->hasInternet();
}

void ConnectivityService::applyStatus(bool online)
{
    // The first answer always goes through, so listeners get a first value even offline.
    if (m_applied && online == m_online) {
        return;
    }
    m_online = online;
    m_applied = true;
    m_offlineChecks = 0;
    if (!m_closed) {
        m_latest = online;
        Q_EMIT connectivityChanged(online);
    }
    connectivity_service_cpp::log(online ? QStringLiteral("online") : QStringLiteral("offline"));
    if (online) {
        startDetached(maybeSync(), QStringLiteral("ConnectivityService: sync"));
    } else if (SyncStatusBoard *board = safeGet<SyncStatusBoard>()) {
        board->setStatus(SyncStatus::offline);
    }
}

QCoro::Task<void> ConnectivityService::refresh()
{
    QPointer<ConnectivityService> self(this);
    m_offlineChecks = 0;
    co_await evaluateCurrent();
    if (self) {
        scheduleWatchdog();
    }
}

void ConnectivityService::scheduleWatchdog()
{
    m_watchdog.reset();
    if (m_closed) {
        return;
    }
    std::chrono::milliseconds delay = kOnlineWatchdog;
    if (!m_online) {
        const int doublings = std::clamp(m_offlineChecks, 0, 3);
        delay = std::min<std::chrono::milliseconds>(
            kFirstOfflineWatchdog * (1 << doublings), kLongestOfflineWatchdog);
    }
    m_watchdog = m_platform.timers->start(
        delay, [this] { startDetached(watchdogTick(), QStringLiteral("ConnectivityService: watchdog")); });
}

QCoro::Task<void> ConnectivityService::watchdogTick()
{
    QPointer<ConnectivityService> self(this);
    if (!m_online) {
        ++m_offlineChecks;
    }
    try {
        co_await evaluateCurrent();
    } catch (...) {
        connectivity_service_cpp::logFailure(
            QStringLiteral("connectivity check failed"), std::current_exception());
    }
    if (self) {
        scheduleWatchdog();
    }
}

void ConnectivityService::scheduleQueueRetry()
{
    m_queueRetry.reset();
    if (m_closed) {
        return;
    }
    m_queueRetry = m_platform.timers->start(kQueueRetry,
        [this] { startDetached(queueRetryTick(), QStringLiteral("ConnectivityService: queue retry")); });
}

QCoro::Task<void> ConnectivityService::queueRetryTick()
{
    QPointer<ConnectivityService> self(this);
    try {
        co_await drainQueueIfPending();
        if (self && m_online && m_signedIn()) {
            startHealthReport();
        }
    } catch (...) {
        connectivity_service_cpp::logFailure(QStringLiteral("queue retry failed"), std::current_exception());
    }
    if (self) {
        scheduleQueueRetry();
    }
}

QCoro::Task<void> ConnectivityService::onResume()
{
    QPointer<ConnectivityService> self(this);
    m_lastPendingCount.reset();
    try {
        co_await refresh();
    } catch (...) {
        connectivity_service_cpp::logFailure(
            QStringLiteral("connectivity check failed"), std::current_exception());
    }
    if (self) {
        co_await drainQueueIfPending();
    }
}

void ConnectivityService::startHealthReport()
{
    // Nobody waits for the report.
    if (SyncHealthReport *reporter = safeGet<SyncHealthReport>()) {
        startDetached(reporter->maybeReport(), QStringLiteral("ConnectivityService: health report"));
    }
}

bool ConnectivityService::canSyncInBackground() const
{
    const auto strategy = sync::registeredStrategy(m_registry);
    return m_online && (!strategy || strategy->autoSync()) && m_signedIn();
}

QCoro::Task<void> ConnectivityService::drainQueueIfPending()
{
    QPointer<ConnectivityService> self(this);
    // Waiting rows drain in online-only mode as well: only offline-only keeps them.
    if (!m_online || m_syncing
        || !connectivity_service_cpp::allowedBy(sync::registeredStrategy(m_registry)).usesServer) {
        co_return;
    }
    db::AppDatabase &database = m_db;
    auto counted = database.run([&database](db::Connection &) { return database.syncDao().countPending(); });
    const int pending = co_await std::move(counted);
    if (!self) {
        co_return;
    }
    const std::optional<int> previous = m_lastPendingCount;
    m_lastPendingCount = pending;
    if (pending != 0 && m_signedIn()) {
        if (QueueDrainer *queue = safeGet<QueueDrainer>()) {
            connectivity_service_cpp::log(QStringLiteral("retrying the pending sync queue"));
            co_await queue->drainQueue();
        }
    } else if (pending == 0 && previous != 0) {
        // Screens still showing rows that are gone look again.
        auto nudged
            = database.run([&database](db::Connection &) { database.syncDao().nudgeQueueWatchers(); });
        co_await std::move(nudged);
    }
}

QCoro::Task<void> ConnectivityService::requestSync()
{
    auto pass = maybeSync();
    co_await std::move(pass);
}

QCoro::Task<void> ConnectivityService::maybeSync()
{
    if (m_syncing || !m_online) {
        co_return;
    }
    QPointer<ConnectivityService> self(this);
    m_syncing = true;
    try {
        co_await runSync();
    } catch (...) {
        connectivity_service_cpp::logFailure(QStringLiteral("sync failed"), std::current_exception());
    }
    if (self) {
        m_syncing = false;
    }
}

QCoro::Task<void> ConnectivityService::runSync()
{
    using connectivity_service_cpp::log;
    using connectivity_service_cpp::logFailure;
    QPointer<ConnectivityService> self(this);
    const connectivity_service_cpp::Allowed allowed
        = connectivity_service_cpp::allowedBy(sync::registeredStrategy(m_registry));
    if (!allowed.autoSync && !allowed.usesServer) {
        log(QStringLiteral("skipping sync — offline_only"));
        co_return;
    }
    if (!m_signedIn()) {
        log(QStringLiteral("skipping sync — not authenticated"));
        co_return;
    }
    log(QStringLiteral("running sync (firstSync=")
        + (m_firstSync ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(')'));
    // The pull services joined the pull engine when the registry was filled.

    // Waiting rows go first, in online-only mode too.
    SyncStatusBoard *board = safeGet<SyncStatusBoard>();
    bool drainFailed = false;
    if (QueueDrainer *queue = safeGet<QueueDrainer>()) {
        try {
            co_await queue->drainQueue();
        } catch (...) {
            logFailure(QStringLiteral("drain failed"), std::current_exception());
            if (self && (board = safeGet<SyncStatusBoard>())) {
                board->setStatus(SyncStatus::failed);
            }
        }
        if (!self) {
            co_return;
        }
        board = safeGet<SyncStatusBoard>();
        drainFailed = board && board->status() == SyncStatus::failed;
    }
    // Online-only pulls once, in full, then leaves the data to the writes sent at once.
    if (!allowed.autoSync && !m_firstSync) {
        log(QStringLiteral("skipping auto sync — online_only"));
        co_return;
    }
    PullEngine *pulls = safeGet<PullEngine>();
    if (!pulls || !allowed.usesServer) {
        co_return;
    }
    ChangeFeedPoller *poller = safeGet<ChangeFeedPoller>();
    if (allowed.autoSync && poller) {
        try {
            co_await poller->prime();
        } catch (...) {
            logFailure(QStringLiteral("change stamps not read"), std::current_exception());
        }
        if (!self) {
            co_return;
        }
    }
    const auto settle = [this, drainFailed] {
        if (SyncStatusBoard *status = safeGet<SyncStatusBoard>()) {
            status->setStatus(drainFailed ? SyncStatus::failed : SyncStatus::idle);
        }
    };
    try {
        if ((board = safeGet<SyncStatusBoard>())) {
            board->setStatus(SyncStatus::syncing);
        }
        bool byFeed = poller && !poller->isSwitchedOff() && poller->ownsPulls();
        if (byFeed && m_firstSync) {
            byFeed = co_await poller->hasKeptStamps();
        }
        if (byFeed) {
            m_firstSync = false;
            db::AppDatabase &database = m_db;
            auto rewound = database.run(
                [&database](db::Connection &) { database.syncDao().rewindForTombstonesOnce(); });
            co_await std::move(rewound);
            co_await poller->check(true);
        } else if (m_firstSync) {
            m_firstSync = false;
            co_await pulls->forceSyncAll();
        } else {
            co_await pulls->syncIfStale();
        }
        if (InvoiceOptionsRefresh *options = safeGet<InvoiceOptionsRefresh>()) {
            co_await options->syncFromServer();
        }
        if (PermissionsRefresh *permissions = safeGet<PermissionsRefresh>()) {
            co_await permissions->syncFromServer();
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (self) {
            settle();
        }
        std::rethrow_exception(error);
    }
    if (!self) {
        co_return;
    }
    settle();
    startHealthReport();
}

void ConnectivityService::dispose()
{
    m_closed = true;
    m_watchdog.reset();
    m_queueRetry.reset();
    for (const QMetaObject::Connection &connection : std::as_const(m_listening)) {
        disconnect(connection);
    }
    m_listening.clear();
    // The online stream ends: nobody hears of later changes.
    disconnect(this, &ConnectivityService::connectivityChanged, nullptr, nullptr);
}

} // namespace korvo::connectivity
