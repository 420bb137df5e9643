#pragma once

#include "core/sync/sync_mode.h"

#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace korvo::sync {

class SyncModeStore;
class SyncWorkScheduler;

enum class SyncModeTransitionResult { unchanged, deferredOffline, deferredFlushFailed, applied };

// Returns the device to the user who holds the session token when another local user is
// active; the sign-in side registers it.
class TokenOwnerSwitch {
public:
    virtual ~TokenOwnerSwitch() = default;
    // True when the active user changed.
    virtual QCoro::Task<bool> switchBackToTokenOwner() = 0;
};

// Moves the device to the sync mode the server decided, without losing unsent work: online-only
// mode sends nothing from the outbox later, so it is entered only online and after the outbox
// was emptied; offline-only mode is left only as the token's owner.
class SyncModeTransitionService {
public:
    struct Inputs {
        std::function<bool()> isOnline;
        // Sends every unsent row, failed ones included; true when the outbox is empty after.
        std::function<QCoro::Task<bool>()> flush;
        // Starts a sync pass.
        std::function<QCoro::Task<void>()> requestSync;
        // The next pass pulls everything.
        std::function<void()> markCacheRefreshNeeded;
        // None: nobody to switch back to.
        std::function<QCoro::Task<bool>()> switchBackToTokenOwner;
        // The global error toast, given a translation key.
        std::function<void(const QString &key)> errorToast;
    };

    SyncModeTransitionService(SyncModeStore &store, SyncWorkScheduler &scheduler, Inputs inputs);

    // At a sign-in `sessionIsTokenOwner` is true. A failure of the flush or of storing the
    // mode reaches the caller; a deferred change leaves mode, background work and outbox alone.
    QCoro::Task<SyncModeTransitionResult> apply(SyncMode mode, bool sessionIsTokenOwner = false);

private:
    SyncModeStore &m_store;
    SyncWorkScheduler &m_scheduler;
    Inputs m_inputs;
};

} // namespace korvo::sync
