#include "core/sync/sync_services.h"

#include "database/tables/sync_tables.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

namespace korvo::sync {

namespace {

struct SyncServicesRegistry {
    QMutex mutex;
    SyncServices::StrategyFactory strategy;
    std::shared_ptr<SyncWriteGuard> writeGuard;
    std::shared_ptr<ActivityLogger> activityLogger;
    std::shared_ptr<PayloadRefCheck> payloadRefCheck;
    std::shared_ptr<ParentCreateHold> parentCreateHold;
};

SyncServicesRegistry &syncServicesRegistry()
{
    static SyncServicesRegistry registry;
    return registry;
}

template <typename T> std::shared_ptr<T> syncServicesRead(std::shared_ptr<T> SyncServicesRegistry::*member)
{
    auto &r = syncServicesRegistry();
    QMutexLocker lock(&r.mutex);
    return r.*member;
}

template <typename T>
void syncServicesWrite(std::shared_ptr<T> SyncServicesRegistry::*member, std::shared_ptr<T> value)
{
    auto &r = syncServicesRegistry();
    QMutexLocker lock(&r.mutex);
    r.*member = std::move(value);
}

// A window of ten seconds: 9,999,999 microseconds still count as inside it.
constexpr qint64 kUncertainWindowMs = 10000;

struct ImmediatePushState {
    QMutex mutex;
    std::shared_ptr<ImmediatePushQueue> queue;
    std::function<QDateTime()> clock;
    std::optional<QDateTime> lostAt;
    std::optional<QDateTime> toastAt;

    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
};

ImmediatePushState &immediatePushState()
{
    static ImmediatePushState state;
    return state;
}

bool immediatePushBestEffort(const QString &entityType)
{
    return entityType == QLatin1String("user_activity") || entityType == QLatin1String("notification");
}

} // namespace

void SyncServices::registerStrategy(StrategyFactory factory)
{
    auto &r = syncServicesRegistry();
    QMutexLocker lock(&r.mutex);
    r.strategy = std::move(factory);
}

void SyncServices::registerWriteGuard(std::shared_ptr<SyncWriteGuard> guard)
{
    syncServicesWrite(&SyncServicesRegistry::writeGuard, std::move(guard));
}

void SyncServices::registerActivityLogger(std::shared_ptr<ActivityLogger> logger)
{
    syncServicesWrite(&SyncServicesRegistry::activityLogger, std::move(logger));
}

void SyncServices::registerPayloadRefCheck(std::shared_ptr<PayloadRefCheck> check)
{
    syncServicesWrite(&SyncServicesRegistry::payloadRefCheck, std::move(check));
}

void SyncServices::registerParentCreateHold(std::shared_ptr<ParentCreateHold> hold)
{
    syncServicesWrite(&SyncServicesRegistry::parentCreateHold, std::move(hold));
}

void SyncServices::reset()
{
    auto &r = syncServicesRegistry();
    QMutexLocker lock(&r.mutex);
    r.strategy = nullptr;
    r.writeGuard.reset();
    r.activityLogger.reset();
    r.payloadRefCheck.reset();
    r.parentCreateHold.reset();
}

std::shared_ptr<SyncStrategy> SyncServices::strategy()
{
    StrategyFactory factory;
    {
        auto &r = syncServicesRegistry();
        QMutexLocker lock(&r.mutex);
        factory = r.strategy;
    }
    return factory ? factory() : nullptr;
}

std::shared_ptr<SyncWriteGuard> SyncServices::writeGuard()
{
    return syncServicesRead(&SyncServicesRegistry::writeGuard);
}

std::shared_ptr<ActivityLogger> SyncServices::activityLogger()
{
    return syncServicesRead(&SyncServicesRegistry::activityLogger);
}

std::shared_ptr<PayloadRefCheck> SyncServices::payloadRefCheck()
{
    return syncServicesRead(&SyncServicesRegistry::payloadRefCheck);
}

std::shared_ptr<ParentCreateHold> SyncServices::parentCreateHold()
{
    return syncServicesRead(&SyncServicesRegistry::parentCreateHold);
}

void SyncDaoImmediatePush::registerQueue(std::shared_ptr<ImmediatePushQueue> queue)
{
    auto &s = immediatePushState();
    QMutexLocker lock(&s.mutex);
    s.queue = std::move(queue);
}

bool SyncDaoImmediatePush::isRegistered()
{
    auto &s = immediatePushState();
    QMutexLocker lock(&s.mutex);
    return s.queue != nullptr;
}

QCoro::Task<void> SyncDaoImmediatePush::push(qint64 outboxId)
{
    std::shared_ptr<ImmediatePushQueue> queue;
    {
        auto &s = immediatePushState();
        QMutexLocker lock(&s.mutex);
        queue = s.queue;
    }
    if (!queue) {
        throw std::logic_error("SyncDaoImmediatePush not registered");
    }
    auto task = queue->pushPendingNow(outboxId);
    co_await std::move(task);
}

bool SyncDaoImmediatePush::answersUncertain()
{
    auto &s = immediatePushState();
    QMutexLocker lock(&s.mutex);
    return s.lostAt && s.lostAt->msecsTo(s.now()) < kUncertainWindowMs;
}

void SyncDaoImmediatePush::lost(const QString &entityType)
{
    if (immediatePushBestEffort(entityType)) {
        return;
    }
    {
        auto &s = immediatePushState();
        QMutexLocker lock(&s.mutex);
        s.lostAt = s.now();
    }
    held(entityType);
}

void SyncDaoImmediatePush::held(const QString &entityType)
{
    if (immediatePushBestEffort(entityType)) {
        return;
    }
    std::shared_ptr<ImmediatePushQueue> queue;
    {
        auto &s = immediatePushState();
        QMutexLocker lock(&s.mutex);
        const QDateTime now = s.now();
        if (s.toastAt && s.toastAt->msecsTo(now) < kUncertainWindowMs) {
            return;
        }
        s.toastAt = now;
        queue = s.queue;
    }
    if (queue) {
        queue->showUnconfirmedToast();
    }
}

QCoro::Task<void> SyncDaoImmediatePush::undoRejected(db::PendingSync row)
{
    std::shared_ptr<ImmediatePushQueue> queue;
    {
        auto &s = immediatePushState();
        QMutexLocker lock(&s.mutex);
        queue = s.queue;
    }
    if (!queue) {
        co_return;
    }
    try {
        auto task = queue->undoRejected(row);
        co_await std::move(task);
    } catch (const std::exception &e) {
        qDebug().noquote() << QString(QStringLiteral("SyncDaoImmediatePush: undo of a refused ")
            + row.entityType + QStringLiteral(" failed — ") + QString::fromUtf8(e.what()));
    } catch (...) {
        qDebug().noquote() << QString(QStringLiteral("SyncDaoImmediatePush: undo of a refused ")
            + row.entityType + QStringLiteral(" failed — unknown error"));
    }
}

bool SyncDaoImmediatePush::answerMayBeLost(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OnlineWriteUnconfirmedException &) {
        return true;
    } catch (...) {
    }
    std::shared_ptr<ImmediatePushQueue> queue;
    {
        auto &s = immediatePushState();
        QMutexLocker lock(&s.mutex);
        queue = s.queue;
    }
    return queue && queue->answerMayBeLost(error);
}

void SyncDaoImmediatePush::setClock(std::function<QDateTime()> clock)
{
    auto &s = immediatePushState();
    QMutexLocker lock(&s.mutex);
    s.clock = std::move(clock);
}

void SyncDaoImmediatePush::reset()
{
    auto &s = immediatePushState();
    QMutexLocker lock(&s.mutex);
    s.queue.reset();
    s.clock = nullptr;
    s.lostAt.reset();
    s.toastAt.reset();
}

} // namespace korvo::sync
