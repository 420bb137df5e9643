#include "core/sync/sync_mode.h"

#include "di/service_registry.h"

namespace korvo::sync {

QString syncModeText(SyncMode mode)
{
    switch (mode) {
    case SyncMode::onlineOnly:
        return QStringLiteral("online_only");
    case SyncMode::offlineOnly:
        return QStringLiteral("offline_only");
    case SyncMode::hybrid:
        break;
    }
    return QStringLiteral("hybrid");
}

SyncMode syncModeFromText(const std::optional<QString> &text)
{
    if (text == QLatin1String("online_only")) {
        return SyncMode::onlineOnly;
    }
    if (text == QLatin1String("offline_only")) {
        return SyncMode::offlineOnly;
    }
    return SyncMode::hybrid;
}

std::unique_ptr<SyncStrategy> strategyFor(SyncMode mode)
{
    switch (mode) {
    case SyncMode::onlineOnly:
        return std::make_unique<OnlineSyncStrategy>();
    case SyncMode::offlineOnly:
        return std::make_unique<OfflineSyncStrategy>();
    case SyncMode::hybrid:
        break;
    }
    return std::make_unique<HybridSyncStrategy>();
}

std::shared_ptr<const SyncStrategy> registeredStrategy(di::ServiceRegistry &registry)
{
    if (!registry.isRegistered<SyncStrategy>()) {
        return nullptr;
    }
    return registry.make<SyncStrategy>();
}

} // namespace korvo::sync
