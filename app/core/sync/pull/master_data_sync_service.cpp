#include "core/sync/pull/master_data_sync_service.h"

#include "core/network/server_clock.h"
#include "core/sync/pull/master_data_sync.h"
#include "core/sync/pull/unsynced_party_recovery.h"
#include "database/app_database.h"
#include "database/daos/sync/sync_dao.h"

namespace korvo::sync {

MasterDataSyncService::MasterDataSyncService(ApiClient &client, db::AppDatabase &database, Options options,
    RecoveryFactory recovery, DrainStarter startDrain)
    : ListPullService(PullServiceKind::masterData, QStringLiteral("MasterDataSyncService"), client, database,
        std::move(options))
    , m_recoveryFactory(std::move(recovery))
    , m_startDrain(std::move(startDrain))
{
}

MasterDataSyncService::~MasterDataSyncService() = default;

void MasterDataSyncService::registerAll(MasterDataSync &runner)
{
    m_runner = &runner;
    ListPullService::registerAll(runner);
}

std::optional<PullFunction> MasterDataSyncService::ownPull(const PullKeySpec &spec)
{
    if (spec.key == QLatin1String("unsynced_parties") && m_recoveryFactory) {
        return PullFunction([this](PullOutcome &) { return syncUnsyncedParties(); });
    }
    return std::nullopt;
}

QCoro::Task<void> MasterDataSyncService::pullThroughRunner(QString key)
{
    if (m_runner) {
        auto pulling = m_runner->pullNow(key);
        co_await std::move(pulling);
        co_return;
    }
    auto pulling = pullKey(key);
    co_await std::move(pulling);
}

QCoro::Task<void> MasterDataSyncService::syncNotifications()
{
    return pullThroughRunner(QStringLiteral("notifications"));
}

QCoro::Task<void> MasterDataSyncService::syncCustomerProductPrices()
{
    return pullThroughRunner(QStringLiteral("customer_product_prices"));
}

QCoro::Task<int> MasterDataSyncService::recoverUnsyncedParties()
{
    if (!m_recovery && m_recoveryFactory) {
        m_recovery = m_recoveryFactory(*this);
    }
    if (!m_recovery) {
        co_return 0;
    }
    auto running = m_recovery->run();
    co_return co_await std::move(running);
}

QCoro::Task<void> MasterDataSyncService::syncUnsyncedParties()
{
    auto recovering = recoverUnsyncedParties();
    const int count = co_await std::move(recovering);
    // Stamped with the server's clock as it is: this list has no reply of its own to read.
    const QDateTime at = options().serverClock ? options().serverClock->now() : now();
    auto storing = database().run([at, database = &database()](db::Connection &) {
        database->syncDao().setLastSynced(QStringLiteral("unsynced_parties"), at);
        return 0;
    });
    co_await std::move(storing);
    if (count > 0 && m_startDrain) {
        m_startDrain();
    }
}

} // namespace korvo::sync
