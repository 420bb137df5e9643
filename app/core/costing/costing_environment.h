#pragma once

#include <QString>
#include <functional>

namespace korvo {
class PreferenceStore;
}

namespace korvo::db {
class SyncStrategy;
}

namespace korvo::costing {

// Whether the acting user holds a permission code.
using PermissionCheck = std::function<bool(const QString &code)>;

// What the costing asks of the world around it, handed in by whoever builds the costing. The
// costing runs on the database worker, so both are values or functions that read thread-safe
// sources, never a store the UI thread writes.
struct CostingEnvironment {
    // Whether this device writes cost variances itself (offline-only mode, or no server);
    // elsewhere the server computes them and sends them down. Unset writes none.
    std::function<bool()> ownsVariances;
    // Unset holds nothing: a check without its inputs refuses.
    PermissionCheck hasPermission;

    bool writesVariances() const { return ownsVariances && ownsVariances(); }
};

// The sync strategy's answer: the device owns variances in offline-only mode, or when no
// strategy (no server) is known.
bool ownsVariancesUnder(const db::SyncStrategy *strategy);

// The signed-in user's rights as the session keys hold them now, under the permission service's
// rule, copied into a check that reads no store. Call it on the UI thread.
PermissionCheck sessionPermissions(const PreferenceStore &store);

} // namespace korvo::costing
