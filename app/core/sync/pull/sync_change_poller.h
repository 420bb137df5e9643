#pragma once

#include "core/connectivity/sync_pass_services.h"
#include "core/sync/pull/pulled_json.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {
class ApiClient;
class ServerClock;
} // namespace korvo

namespace korvo::connectivity {
class OneShotTimers;
} // namespace korvo::connectivity

namespace korvo::db {
class AppDatabase;
} // namespace korvo::db

namespace korvo::sync {

class MasterDataSync;
struct PulledEntity;

namespace sync_change_poller_detail {
// Tells the callers that joined a check that it ended.
class CheckEnded : public QObject {
    Q_OBJECT

Q_SIGNALS:
    void ended();
};
} // namespace sync_change_poller_detail

// What the poller runs on; each may be missing.
struct ChangePollerServices {
    // Whether background sync may run now; none answers no (nothing is polled).
    std::function<bool()> maySync;
    // Drains the outbox before lists are pulled.
    std::function<QCoro::Task<void>()> drain;
    // Hiding the application stops polling until it is shown again.
    bool pauseWhenHidden = false;
    ServerClock *serverClock = nullptr;
    // The device's time; the system clock when empty.
    std::function<QDateTime()> clock;
    // The poll timer; Qt's timers when empty.
    std::shared_ptr<connectivity::OneShotTimers> timers;
    // The random part of each delay, 0 to 9,999 ms; random when empty.
    std::function<int()> jitter;
};

// Asks the server which lists changed ("/sync/changes") and pulls only those whose change
// stamp moved since their last pull; when the server says it owns the pulls, also every list
// not pulled for a day. A server without the feed (404) or with a malformed one switches the
// poller off for the rest of the process. Lives on the main thread.
class SyncChangePoller : public QObject, public connectivity::ChangeFeedPoller {
    Q_OBJECT

public:
    using Services = ChangePollerServices;

    static constexpr std::chrono::seconds kDefaultInterval { 60 };
    static constexpr std::chrono::seconds kShortestInterval { 15 };
    static constexpr qint64 kStaleSeconds = 86400;

    // One read of the feed: when it was asked (device time) and the stamp of each list.
    struct Read {
        QDateTime at;
        QHash<QString, qint64> stamps;
    };

    SyncChangePoller(ApiClient &client, MasterDataSync &runner, db::AppDatabase &database, Services services,
        QObject *parent = nullptr);
    ~SyncChangePoller() override;

    void start() override;
    QCoro::Task<void> prime() override;
    QCoro::Task<bool> hasKeptStamps() override;
    QCoro::Task<void> check(bool afterPrime) override;
    bool isSwitchedOff() const override { return m_switchedOff; }
    bool ownsPulls() const override { return m_ownsPulls; }

    // The application came back to the foreground / went to the background.
    void resumed();
    void hidden();

    std::chrono::seconds interval() const { return m_interval; }
    const std::optional<Read> &lastRead() const { return m_lastRead; }

private:
    QCoro::Task<void> runCheck(bool afterPrime);
    QCoro::Task<std::optional<Read>> read();
    QCoro::Task<QStringList> staleLists();
    void keep(const PulledEntity &entity);
    void switchOff(const QString &reason);
    void schedule();
    bool maySync() const;
    QDateTime now() const;

    ApiClient &m_client;
    MasterDataSync &m_runner;
    db::AppDatabase &m_db;
    Services m_services;
    std::chrono::seconds m_interval = kDefaultInterval;
    bool m_switchedOff = false;
    bool m_ownsPulls = false;
    bool m_inForeground = true;
    bool m_started = false;
    std::optional<Read> m_lastRead;
    // The check in flight; callers during it wait for its end.
    bool m_checking = false;
    std::unique_ptr<QObject> m_checkEnded;
    std::unique_ptr<QObject> m_timer;
};

} // namespace korvo::sync
