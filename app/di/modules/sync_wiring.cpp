#include "di/modules/sync_wiring.h"

#include "core/sync/push/sync_queue.h"
#include "core/sync/sync_write_guard.h"
#include "core/utils/detached_task.h"
#include "di/service_registry.h"

namespace korvo::di {

std::function<void()> sync_wiring::drainStarter(ServiceRegistry &registry, QString label)
{
    return [&registry, label] {
        if (registry.isRegistered<sync::SyncQueue>()) {
            startDetached(registry.get<sync::SyncQueue>().drainQueue(), label);
        }
    };
}

std::function<void()> sync_wiring::writeGuard(ServiceRegistry &registry)
{
    return [&registry] { sync::SyncWriteGuard::check(registry); };
}

} // namespace korvo::di
