#include "core/session/data_reset_service.h"

#include "core/errors/user_facing_exception.h"
#include "core/permissions/write_permissions.h"
#include "core/session/server_first_channel.h"
#include "core/sync/sync_mode.h"
#include "database/app_database.h"

#include <QDebug>

namespace korvo {

DataResetService::DataResetService(db::AppDatabase &database, di::ServiceRegistry &registry,
    StrategySource strategy, ChannelSource channel, OnlineCheck requireOnline, CacheClear clearCaches)
    : m_db(database)
    , m_registry(registry)
    , m_strategy(std::move(strategy))
    , m_channel(std::move(channel))
    , m_requireOnline(std::move(requireOnline))
    , m_clearCaches(std::move(clearCaches))
{
}

QCoro::Task<void> DataResetService::deleteAllData()
{
    WritePermissions::require(WriteAction::companyDataDelete, std::nullopt, m_registry);

    const std::shared_ptr<const sync::SyncStrategy> strategy = m_strategy ? m_strategy() : nullptr;
    const bool syncs = !strategy || !strategy->isOfflineOnly();
    if (syncs) {
        if (m_requireOnline) {
            m_requireOnline();
        }
        const std::shared_ptr<ServerFirstChannel> channel = m_channel ? m_channel() : nullptr;
        if (!channel) {
            // Wiping only the device would bring everything back at the next pull.
            throw UserFacingException(QStringLiteral("delete_all_data_needs_sync"));
        }
        auto drained = channel->waitForDrain();
        co_await std::move(drained);
        auto sent = channel->send(ServerFirstRequest { .httpMethod = QStringLiteral("DELETE"),
            .endpoint = QStringLiteral("/company/data"),
            .entityType = QStringLiteral("company_data"),
            .localId = QStringLiteral("all"),
            .operation = QStringLiteral("delete_all"),
            .payload = QStringLiteral("{}") });
        co_await std::move(sent);
    }

    auto wiped = m_db.deleteAllData();
    co_await std::move(wiped);

    if (m_clearCaches) {
        try {
            auto cleared = m_clearCaches();
            co_await std::move(cleared);
        } catch (const std::exception &e) {
            // The data is gone already; a picture left in the cache is only space.
            qDebug() << "DataResetService: could not clear the caches:" << e.what();
        }
    }
}

} // namespace korvo
