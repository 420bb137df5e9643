#pragma once

#include "core/sync/sync_mode.h"
#include "di/service_registry.h"

#include <QString>
#include <functional>
#include <memory>

namespace korvo::sync {

// The gate every local write passes before it touches the database: in online-only mode a
// write needs the device online. Its sources are read at every check, so a change of mode or
// of connection counts from the next write. Checks may run on the database worker, so the
// sources must be safe from any thread.
class SyncWriteGuard {
public:
    // None: no strategy known, which lets every write through.
    using StrategySource = std::function<std::shared_ptr<const SyncStrategy>()>;
    // Unset counts as offline.
    using OnlineSource = std::function<bool()>;
    // Shows the translation of a key to the user; unset shows nothing.
    using Toast = std::function<void(const QString &key)>;

    SyncWriteGuard(StrategySource strategy, OnlineSource online, Toast toast);

    // Returns unless the mode requires the server and the device is offline; then shows
    // "online_only_requires_internet" and throws `OfflineWriteBlockedException`.
    void ensureCanWrite() const;
    // Requires the device online whatever the mode; the toast only when `notify`.
    void ensureOnline(bool notify) const;

    // The registered guard's `ensureCanWrite`; nothing when none is registered.
    static void check(di::ServiceRegistry &registry = di::sl());
    // The registered guard's `ensureOnline`; nothing when none is registered. Server-first
    // callers pass false and show their own message.
    static void requireOnline(bool notify = true, di::ServiceRegistry &registry = di::sl());

    // A guard over the registry's strategy and online state, asked at every check; while no
    // `OnlineState` is registered the device counts as offline.
    static std::shared_ptr<SyncWriteGuard> overRegistry(di::ServiceRegistry &registry, Toast toast);

    // The outbox store's hook: `check` against `registry`, which must outlive the hook.
    static std::shared_ptr<db::SyncWriteGuard> hookFor(di::ServiceRegistry &registry);

private:
    bool online() const;

    StrategySource m_strategy;
    OnlineSource m_online;
    Toast m_toast;
};

} // namespace korvo::sync
