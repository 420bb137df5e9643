#include "core/sync/sync_write_guard.h"

#include "core/errors/write_refusals.h"
#include "core/sync/online_state.h"

namespace korvo::sync {

namespace {
namespace sync_write_guard {

const QString kOfflineKey = QStringLiteral("online_only_requires_internet");

class RegistryHook : public db::SyncWriteGuard {
public:
    explicit RegistryHook(di::ServiceRegistry &registry)
        : m_registry(registry)
    {
    }
    void check() override { sync::SyncWriteGuard::check(m_registry); }

private:
    di::ServiceRegistry &m_registry;
};

} // namespace sync_write_guard
} // namespace

SyncWriteGuard::SyncWriteGuard(StrategySource strategy, OnlineSource online, Toast toast)
    : m_strategy(std::move(strategy))
    , m_online(std::move(online))
    , m_toast(std::move(toast))
{
}

bool SyncWriteGuard::online() const
{
    return m_online && m_online();
}

void SyncWriteGuard::ensureCanWrite() const
{
    const auto strategy = m_strategy ? m_strategy() : nullptr;
    if (!strategy || !strategy->requiresOnline()) {
        return;
    }
    ensureOnline(true);
}

void SyncWriteGuard::ensureOnline(bool notify) const
{
    if (online()) {
        return;
    }
    if (notify && m_toast) {
        m_toast(sync_write_guard::kOfflineKey);
    }
    throw OfflineWriteBlockedException();
}

void SyncWriteGuard::check(di::ServiceRegistry &registry)
{
    if (registry.isRegistered<SyncWriteGuard>()) {
        registry.get<SyncWriteGuard>().ensureCanWrite();
    }
}

void SyncWriteGuard::requireOnline(bool notify, di::ServiceRegistry &registry)
{
    if (registry.isRegistered<SyncWriteGuard>()) {
        registry.get<SyncWriteGuard>().ensureOnline(notify);
    }
}

std::shared_ptr<SyncWriteGuard> SyncWriteGuard::overRegistry(di::ServiceRegistry &registry, Toast toast)
{
    return std::make_shared<SyncWriteGuard>([&registry] { return registeredStrategy(registry); },
        [&registry] {
            return registry.isRegistered<OnlineState>() && registry.get<OnlineState>().isOnline();
        },
        std::move(toast));
}

std::shared_ptr<db::SyncWriteGuard> SyncWriteGuard::hookFor(di::ServiceRegistry &registry)
{
    return std::make_shared<sync_write_guard::RegistryHook>(registry);
}

} // namespace korvo::sync
