#include "core/sync/pull/sync_change_poller.h"

#include "core/connectivity/one_shot_timers.h"
#include "core/errors/korvo_exception.h"
#include "core/network/api_client.h"
#include "core/network/server_clock.h"
#include "core/sync/pull/master_data_sync.h"
#include "core/utils/detached_task.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"

#include <QDebug>
#include <QRandomGenerator>
#include <qcoro/qcorosignal.h>

namespace korvo::sync {

namespace {
namespace sync_change_poller_cpp {

void pollerLog(const QString &line)
{
    qDebug().noquote() << QStringLiteral("SyncChangePoller: ") + line;
}

} // namespace sync_change_poller_cpp
} // namespace

using sync_change_poller_cpp::pollerLog;

SyncChangePoller::SyncChangePoller(
    ApiClient &client, MasterDataSync &runner, db::AppDatabase &database, Services services, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_runner(runner)
    , m_db(database)
    , m_services(std::move(services))
{
    if (!m_services.timers) {
        m_services.timers = std::make_shared<connectivity::QtOneShotTimers>();
    }
}

SyncChangePoller::~SyncChangePoller() = default;

QDateTime SyncChangePoller::now() const
{
    return m_services.clock ? m_services.clock() : QDateTime::currentDateTime();
}

bool SyncChangePoller::maySync() const
{
    return m_services.maySync && m_services.maySync();
}

void SyncChangePoller::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    connect(&m_runner, &MasterDataSync::pulled, this, [this](const PulledEntity &entity) { keep(entity); });
    schedule();
}

void SyncChangePoller::resumed()
{
    m_inForeground = true;
    startDetached(check(false), QStringLiteral("SyncChangePoller: check"));
}

void SyncChangePoller::hidden()
{
    if (m_services.pauseWhenHidden) {
        m_inForeground = false;
        m_timer.reset();
    }
}

void SyncChangePoller::schedule()
{
    m_timer.reset();
    if (m_switchedOff || !m_inForeground || !m_started) {
        return;
    }
    const int jitter
        = m_services.jitter ? m_services.jitter() : int(QRandomGenerator::global()->bounded(10000));
    const std::chrono::milliseconds delay = m_interval + std::chrono::milliseconds(jitter);
    QPointer<SyncChangePoller> self(this);
    m_timer = m_services.timers->start(delay, [self] {
        if (self) {
            startDetached(self->check(false), QStringLiteral("SyncChangePoller: check"));
        }
    });
}

QCoro::Task<void> SyncChangePoller::check(bool afterPrime)
{
    using sync_change_poller_detail::CheckEnded;
    if (m_checking) {
        auto *ended = static_cast<CheckEnded *>(m_checkEnded.get());
        co_await qCoro(ended, &CheckEnded::ended);
        co_return;
    }
    QPointer<SyncChangePoller> self(this);
    m_checking = true;
    m_checkEnded = std::make_unique<CheckEnded>();
    std::exception_ptr error;
    try {
        auto checking = runCheck(afterPrime);
        co_await std::move(checking);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    m_checking = false;
    std::unique_ptr<QObject> ended = std::move(m_checkEnded);
    Q_EMIT static_cast<CheckEnded *>(ended.get())->ended();
    schedule();
    if (error) {
        std::rethrow_exception(error);
    }
}

QCoro::Task<void> SyncChangePoller::runCheck(bool afterPrime)
{
    if (m_switchedOff || !maySync()) {
        co_return;
    }
    QPointer<SyncChangePoller> self(this);
    std::optional<Read> reply;
    if (afterPrime && m_lastRead) {
        reply = m_lastRead;
    } else {
        auto reading = read();
        reply = co_await std::move(reading);
    }
    if (!self || !reply) {
        co_return;
    }
    db::AppDatabase *database = &m_db;
    auto stamping = m_db.run([database](db::Connection &) { return database->syncDao().changeStamps(); });
    const QHash<QString, qint64> stored = co_await std::move(stamping);
    QStringList stale;
    if (!m_switchedOff && m_ownsPulls) {
        auto finding = staleLists();
        stale = co_await std::move(finding);
    }
    if (!self) {
        co_return;
    }
    QStringList due;
    for (const QString &key : m_runner.registeredKeys()) {
        const auto stamp = reply->stamps.constFind(key);
        // Nothing kept counts as 0, the server's "never changed": such a list is not pulled
        // at every poll.
        const bool moved = stamp != reply->stamps.cend() && stored.value(key, 0) != stamp.value();
        if (moved || stale.contains(key)) {
            due.append(key);
        }
    }
    if (due.isEmpty()) {
        co_return;
    }
    pollerLog(QStringLiteral("pulling [") + due.join(QStringLiteral(", ")) + QLatin1Char(']'));
    if (m_services.drain) {
        auto draining = m_services.drain();
        co_await std::move(draining);
    }
    for (const QString &key : due) {
        if (!self) {
            co_return;
        }
        try {
            auto pulling = m_runner.pullNow(key);
            co_await std::move(pulling);
        } catch (...) {
            pollerLog(key + QStringLiteral(" pull failed — ") + describeFailure(std::current_exception()));
        }
    }
}

QCoro::Task<std::optional<SyncChangePoller::Read>> SyncChangePoller::read()
{
    using Json = pulled::Json;
    QPointer<SyncChangePoller> self(this);
    const QDateTime at = now();
    try {
        auto asking = m_client.get(QStringLiteral("/sync/changes"));
        const HttpAnswer answer = co_await std::move(asking);
        if (!self) {
            co_return std::nullopt;
        }
        if (answer.status == 404) {
            switchOff(QStringLiteral("no /sync/changes on this server"));
            co_return std::nullopt;
        }
        if (!answer.isSuccess()) {
            co_return std::nullopt;
        }
        const Json body = Json::parse(answer.body.toStdString(), nullptr, false);
        const Json &data = pulled::member(body, "data");
        const Json &stamps = pulled::member(data, "stamps");
        if (!body.is_object() || !data.is_object() || !stamps.is_object()) {
            switchOff(QStringLiteral("malformed reply"));
            co_return std::nullopt;
        }
        const Json &pollSeconds = pulled::member(data, "poll_seconds");
        if (pollSeconds.is_number() && pollSeconds.get<double>() >= double(kShortestInterval.count())) {
            m_interval = std::chrono::seconds(pulled::asInt(pollSeconds));
        }
        const Json &owns = pulled::member(data, "owns_pulls");
        m_ownsPulls = owns.is_boolean() && owns.get<bool>();
        Read result { at, {} };
        for (auto it = stamps.begin(); it != stamps.end(); ++it) {
            if (it.value().is_number()) {
                result.stamps.insert(QString::fromStdString(it.key()), pulled::asInt(it.value()));
            }
        }
        m_lastRead = result;
        co_return result;
    } catch (...) {
        pollerLog(QStringLiteral("read failed — ") + describeFailure(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<QStringList> SyncChangePoller::staleLists()
{
    const QStringList keys = m_runner.registeredKeys();
    db::AppDatabase *database = &m_db;
    auto reading = m_db.run([database, keys](db::Connection &) {
        QHash<QString, std::optional<QDateTime>> marks;
        for (const QString &key : keys) {
            marks.insert(key, database->syncDao().getLastSynced(key));
        }
        return marks;
    });
    const QHash<QString, std::optional<QDateTime>> marks = co_await std::move(reading);
    QStringList stale;
    const QDateTime deviceNow = now();
    for (const QString &key : keys) {
        const std::optional<QDateTime> mark = marks.value(key);
        if (!mark) {
            stale.append(key);
            continue;
        }
        const QDateTime onDevice = m_services.serverClock ? m_services.serverClock->toDevice(*mark) : *mark;
        if (onDevice.secsTo(deviceNow) > kStaleSeconds) {
            stale.append(key);
        }
    }
    co_return stale;
}

void SyncChangePoller::keep(const PulledEntity &entity)
{
    if (!m_lastRead || !m_lastRead->stamps.contains(entity.key) || entity.startedAt < m_lastRead->at) {
        return;
    }
    const QString key = entity.key;
    const qint64 stamp = m_lastRead->stamps.value(key);
    db::AppDatabase *database = &m_db;
    auto storing = [](db::AppDatabase *database, QString key, qint64 stamp) -> QCoro::Task<void> {
        try {
            auto writing = database->run([database, key, stamp](db::Connection &) {
                return database->syncDao().keepChangeStamp(key, stamp);
            });
            co_await std::move(writing);
        } catch (...) {
            pollerLog(QStringLiteral("keep ") + key + QStringLiteral(" failed — ")
                + describeFailure(std::current_exception()));
        }
    };
    startDetached(storing(database, key, stamp), QStringLiteral("SyncChangePoller: keep"));
}

void SyncChangePoller::switchOff(const QString &reason)
{
    pollerLog(QStringLiteral("off for this session — ") + reason);
    m_switchedOff = true;
    m_timer.reset();
}

QCoro::Task<void> SyncChangePoller::prime()
{
    if (m_switchedOff || !maySync()) {
        co_return;
    }
    auto reading = read();
    co_await std::move(reading);
}

QCoro::Task<bool> SyncChangePoller::hasKeptStamps()
{
    db::AppDatabase *database = &m_db;
    auto reading
        = m_db.run([database](db::Connection &) { return !database->syncDao().changeStamps().isEmpty(); });
    co_return co_await std::move(reading);
}

} // namespace korvo::sync
