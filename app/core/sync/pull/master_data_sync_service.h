#pragma once

#include "core/sync/pull/list_pull_service.h"

#include <QPointer>
#include <memory>

namespace korvo::sync {

class UnsyncedPartyRecovery;

// Pulls the catalogue, the parties, people, costs, cheques and notifications.
class MasterDataSyncService : public ListPullService {
public:
    // Re-queues parties that exist only here; none recovers nothing.
    using RecoveryFactory = std::function<std::unique_ptr<UnsyncedPartyRecovery>(MasterDataSyncService &)>;
    // Starts a drain of the outbox without waiting; none starts nothing.
    using DrainStarter = std::function<void()>;

    MasterDataSyncService(ApiClient &client, db::AppDatabase &database, Options options = {},
        RecoveryFactory recovery = {}, DrainStarter startDrain = {});
    ~MasterDataSyncService() override;

    // Keeps the runner for the pulls asked for by name.
    void registerAll(MasterDataSync &runner) override;

    // Through the runner when it is known (so a call during a pull waits and pulls again).
    QCoro::Task<void> syncNotifications();
    QCoro::Task<void> syncCustomerProductPrices();
    // The number of parties queued again.
    QCoro::Task<int> recoverUnsyncedParties();

protected:
    std::optional<PullFunction> ownPull(const PullKeySpec &spec) override;

private:
    QCoro::Task<void> pullThroughRunner(QString key);
    QCoro::Task<void> syncUnsyncedParties();

    MasterDataSync *m_runner = nullptr;
    RecoveryFactory m_recoveryFactory;
    std::unique_ptr<UnsyncedPartyRecovery> m_recovery;
    DrainStarter m_startDrain;
};

} // namespace korvo::sync
