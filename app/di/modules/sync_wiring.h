#pragma once

#include <QString>
#include <functional>

namespace korvo::di {

class ServiceRegistry;

// What local writers are given to reach the outbox's neighbours through the registry.
namespace sync_wiring {
// Starts a drain of the push queue without waiting; does nothing while no queue is registered.
// A failure is logged under `label`.
std::function<void()> drainStarter(ServiceRegistry &registry, QString label);
// The write guard of online-only companies.
std::function<void()> writeGuard(ServiceRegistry &registry);
} // namespace sync_wiring

} // namespace korvo::di
