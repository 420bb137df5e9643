#pragma once

#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
} // namespace korvo::db

namespace korvo::sync {
class SyncStrategy;
} // namespace korvo::sync

namespace korvo::di {
class ServiceRegistry;
} // namespace korvo::di

namespace korvo {

class ServerFirstChannel;

// The user's explicit request to delete all of the company's data: on the server first when
// the company syncs with it, then on the device.
class DataResetService {
public:
    using StrategySource = std::function<std::shared_ptr<const sync::SyncStrategy>()>;
    // The push queue's server-first road; none while no push queue has registered one.
    using ChannelSource = std::function<std::shared_ptr<ServerFirstChannel>()>;
    // Throws when the device cannot reach the server.
    using OnlineCheck = std::function<void()>;
    // Clears what is cached beside the database (pictures); may be unset.
    using CacheClear = std::function<QCoro::Task<void>()>;

    DataResetService(db::AppDatabase &database, di::ServiceRegistry &registry, StrategySource strategy,
        ChannelSource channel, OnlineCheck requireOnline, CacheClear clearCaches = {});

    // Needs "system.delete_all_data". In a mode that syncs: refused offline; refused with
    // "delete_all_data_needs_sync" while there is no server-first road; a refused or lost
    // server answer leaves the device as it was. Then the local wipe and the caches.
    QCoro::Task<void> deleteAllData();

private:
    db::AppDatabase &m_db;
    di::ServiceRegistry &m_registry;
    StrategySource m_strategy;
    ChannelSource m_channel;
    OnlineCheck m_requireOnline;
    CacheClear m_clearCaches;
};

} // namespace korvo
