#include "core/update/app_update_service.h"

#include "core/settings/preference_store.h"

#include <QDateTime>
#include <QDebug>

namespace korvo {

QString toString(AppUpdateUrgency urgency)
{
    return urgency == AppUpdateUrgency::mandatory ? QStringLiteral("AppUpdateUrgency.mandatory")
                                                  : QStringLiteral("AppUpdateUrgency.optional");
}

AppUpdateStore::~AppUpdateStore() = default;

QCoro::Task<std::optional<AvailableAppUpdate>> NoAppUpdateStore::check()
{
    co_return std::nullopt;
}

QCoro::Task<AppUpdateResult> NoAppUpdateStore::startFlexible()
{
    co_return AppUpdateResult::failed;
}

QCoro::Task<AppUpdateResult> NoAppUpdateStore::startImmediate(AvailableAppUpdate)
{
    co_return AppUpdateResult::failed;
}

QCoro::Task<void> NoAppUpdateStore::install()
{
    co_return;
}

AppUpdateService::AppUpdateService(PreferenceStore &store, std::shared_ptr<AppUpdateStore> updates, Clock now)
    : m_store(store)
    , m_updates(std::move(updates))
    , m_now(now ? std::move(now) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
}

bool AppUpdateService::snoozed() const
{
    const qint64 until = m_store.getInt64(QString::fromUtf16(kSnoozedUntilKey)).value_or(0);
    return m_now() < until;
}

QCoro::Task<std::optional<AvailableAppUpdate>> AppUpdateService::check()
{
    if (!m_updates->isSupported()) {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<AvailableAppUpdate>> asking = m_updates->check();
    std::optional<AvailableAppUpdate> update = co_await std::move(asking);
    if (update && !update->downloaded && update->urgency == AppUpdateUrgency::optional && snoozed()) {
        co_return std::nullopt;
    }
    co_return update;
}

QCoro::Task<void> AppUpdateService::snooze()
{
    const qint64 until = m_now() + std::chrono::duration_cast<std::chrono::milliseconds>(kSnooze).count();
    QCoro::Task<bool> writing = m_store.setInt(QString::fromUtf16(kSnoozedUntilKey), until);
    co_await std::move(writing);
}

QCoro::Task<void> AppUpdateService::clearSnooze()
{
    QCoro::Task<bool> writing = m_store.setInt(QString::fromUtf16(kSnoozedUntilKey), 0);
    co_await std::move(writing);
}

QCoro::Task<AppUpdateResult> AppUpdateService::startFlexible()
{
    try {
        QCoro::Task<AppUpdateResult> starting = m_updates->startFlexible();
        co_return co_await std::move(starting);
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("AppUpdateService: flexible update failed: ")
                + QString::fromUtf8(e.what());
    }
    co_return AppUpdateResult::failed;
}

QCoro::Task<AppUpdateResult> AppUpdateService::startImmediate(AvailableAppUpdate update)
{
    try {
        QCoro::Task<AppUpdateResult> starting = m_updates->startImmediate(std::move(update));
        co_return co_await std::move(starting);
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("AppUpdateService: immediate update failed: ")
                + QString::fromUtf8(e.what());
    }
    co_return AppUpdateResult::failed;
}

QCoro::Task<void> AppUpdateService::install()
{
    try {
        QCoro::Task<void> installing = m_updates->install();
        co_await std::move(installing);
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("AppUpdateService: install failed: ")
                + QString::fromUtf8(e.what());
    }
}

} // namespace korvo
