#include "core/sync/push/online_only_drain.h"

#include "core/sync/push/sync_queue.h"
#include "core/sync/sync_mode.h"

namespace korvo::sync {

OnlineOnlyAwareDrain::OnlineOnlyAwareDrain(
    SyncQueue &queue, std::function<std::shared_ptr<const SyncStrategy>()> strategy)
    : m_queue(queue)
    , m_strategy(std::move(strategy))
{
}

QCoro::Task<void> OnlineOnlyAwareDrain::drainQueue()
{
    const std::shared_ptr<const SyncStrategy> strategy = m_strategy ? m_strategy() : nullptr;
    if (strategy && strategy->isOnlineOnly()) {
        auto draining = m_queue.drainCore();
        co_await std::move(draining);
        co_return;
    }
    auto draining = m_queue.drainQueue();
    co_await std::move(draining);
}

} // namespace korvo::sync
