#pragma once

#include "core/connectivity/sync_pass_services.h"

#include <functional>
#include <memory>

namespace korvo::sync {

class SyncQueue;
class SyncStrategy;

// The drain the connectivity service asks for (coming online, its queue retry, a sync pass).
// In online-only mode writes go out at once, but rows held back (an uncertain answer, an
// unsent parent, a revived send) wait in the outbox: they go now too instead of never.
class OnlineOnlyAwareDrain : public connectivity::QueueDrainer {
public:
    OnlineOnlyAwareDrain(SyncQueue &queue, std::function<std::shared_ptr<const SyncStrategy>()> strategy);

    QCoro::Task<void> drainQueue() override;

private:
    SyncQueue &m_queue;
    std::function<std::shared_ptr<const SyncStrategy>()> m_strategy;
};

} // namespace korvo::sync
