#pragma once

#include "core/costing/costing_environment.h"
#include "database/daos/sync/sync_hooks.h"

namespace korvo::test {

// A device that keeps its own cost variances (offline-only, no server) and whose user holds
// every right.
inline costing::CostingEnvironment offlineDevice()
{
    return { [] { return true; }, [](const QString &) { return true; } };
}

// A sync strategy fixed to one mode.
class FixedStrategy : public db::SyncStrategy {
public:
    enum Mode { offlineOnly, hybrid, onlineOnly };
    explicit FixedStrategy(Mode mode)
        : m_mode(mode)
    {
    }
    bool isHybrid() const override { return m_mode == hybrid; }
    bool isOfflineOnly() const override { return m_mode == offlineOnly; }
    bool isOnlineOnly() const override { return m_mode == onlineOnly; }

private:
    Mode m_mode;
};

} // namespace korvo::test
