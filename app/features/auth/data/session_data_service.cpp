#include "features/auth/data/session_data_service.h"

#include "core/errors/korvo_exception.h"
#include "core/session/company_settings_service.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"

#include <QDebug>

namespace korvo {

const QString SessionDataService::kOwnerKey = QStringLiteral("data_owner_user_id");
const QString SessionDataService::kRewindKey = QStringLiteral("sync_rewind_on_login");

SessionDataService::SessionDataService(
    db::AppDatabase &database, CompanySettingsService &companySettings, PreferenceStore &store, Inputs inputs)
    : m_db(database)
    , m_companySettings(companySettings)
    , m_store(store)
    , m_in(std::move(inputs))
{
}

bool SessionDataService::serverHoldsCopy() const
{
    const std::shared_ptr<const sync::SyncStrategy> strategy = m_in.strategy ? m_in.strategy() : nullptr;
    return !strategy || !strategy->isOfflineOnly();
}

QCoro::Task<int> SessionDataService::countUnsent()
{
    if (!serverHoldsCopy()) {
        co_return 0;
    }
    auto counting = m_db.run([this](db::Connection &) { return m_db.syncDao().countUnsentWork(); });
    co_return co_await std::move(counting);
}

QCoro::Task<int> SessionDataService::pushAll()
{
    try {
        if (m_in.flushOutbox) {
            auto flushing = m_in.flushOutbox();
            co_await std::move(flushing);
        }
    } catch (...) {
        qDebug().noquote() << QStringLiteral("SessionDataService: push before logout failed — ")
                + describeFailure(std::current_exception());
    }
    auto counting = countUnsent();
    co_return co_await std::move(counting);
}

QCoro::Task<void> SessionDataService::pushActivityLog()
{
    if (!serverHoldsCopy() || !m_in.sendActivityLog) {
        co_return;
    }
    try {
        auto sending = m_in.sendActivityLog();
        co_await std::move(sending);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("SessionDataService: activity log not sent — ")
                + describeFailure(std::current_exception());
    }
}

QCoro::Task<void> SessionDataService::wipe()
{
    auto kept = m_companySettings.keepCopyOfUnsentWork();
    co_await std::move(kept);
    auto deleting = m_db.deleteAllData();
    co_await std::move(deleting);
    m_companySettings.clearCache();
    if (m_in.afterWipe) {
        m_in.afterWipe();
    }
}

QCoro::Task<bool> SessionDataService::wipeOnLogout()
{
    if (!serverHoldsCopy()) {
        co_return false;
    }
    auto wiping = wipe();
    co_await std::move(wiping);
    auto marked = m_store.setBool(kRewindKey, true);
    co_await std::move(marked);
    co_return true;
}

QCoro::Task<bool> SessionDataService::wipeIfAnotherUser(sync::SyncMode mode, qint64 userId)
{
    if (m_store.getBool(kRewindKey) == true) {
        auto rewinding = m_db.run([this](db::Connection &) { return m_db.syncDao().clearAllSyncMetadata(); });
        co_await std::move(rewinding);
        auto removed = m_store.remove(kRewindKey);
        co_await std::move(removed);
    }
    std::optional<qint64> owner = m_store.getInt64(kOwnerKey);
    if (!owner) {
        owner = m_store.getInt64(QStringLiteral("loggedInUserId"));
    }
    if (!owner || *owner == userId || mode == sync::SyncMode::offlineOnly) {
        auto stored = m_store.setInt(kOwnerKey, userId);
        co_await std::move(stored);
        co_return false;
    }
    auto counting = m_db.run([this](db::Connection &) { return m_db.syncDao().countUnsentWork(); });
    const int unsent = co_await std::move(counting);
    if (unsent == 0) {
        auto wiping = wipe();
        co_await std::move(wiping);
        auto stored = m_store.setInt(kOwnerKey, userId);
        co_await std::move(stored);
        co_return true;
    }
    // The other user's work stays until it is sent; the owner stays, so the question comes
    // again at the next sign-in.
    auto rewinding = m_db.run([this](db::Connection &) { return m_db.syncDao().clearAllSyncMetadata(); });
    co_await std::move(rewinding);
    co_return false;
}

} // namespace korvo
