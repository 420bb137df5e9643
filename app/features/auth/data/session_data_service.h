#pragma once

#include "core/sync/sync_mode.h"

#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
} // namespace korvo::db

namespace korvo {

class CompanySettingsService;
class PreferenceStore;

// The business data of a session: whether the local database must be wiped because another
// user signed in or because the user signs out, the unsent work, pushing it before a
// sign-out, and sending the activity log.
class SessionDataService {
public:
    static const QString kOwnerKey; // "data_owner_user_id"
    static const QString kRewindKey; // "sync_rewind_on_login"

    struct Inputs {
        // The registered strategy now; none reads as "the server holds a copy".
        std::function<std::shared_ptr<const sync::SyncStrategy>()> strategy;
        // Retries the failed outbox rows and drains once; true when nothing is left.
        std::function<QCoro::Task<bool>()> flushOutbox;
        // Sends the queued activity records; none while no sender is registered.
        std::function<QCoro::Task<void>()> sendActivityLog;
        // After a wipe: the connectivity service refreshes its caches at its next run.
        std::function<void()> afterWipe;
    };

    SessionDataService(db::AppDatabase &database, CompanySettingsService &companySettings,
        PreferenceStore &store, Inputs inputs);

    // Outbox rows other than activity records; 0 for an offline-only company.
    QCoro::Task<int> countUnsent();
    // Pushes what it can (a failure is logged), then answers what is still unsent.
    QCoro::Task<int> pushAll();
    QCoro::Task<void> pushActivityLog();
    // Wipes the business data unless the device holds the only copy; true when it wiped.
    QCoro::Task<bool> wipeOnLogout();
    // At every sign-in: wipes another user's data when none of it is unsent; true when wiped.
    QCoro::Task<bool> wipeIfAnotherUser(sync::SyncMode mode, qint64 userId);

private:
    bool serverHoldsCopy() const;
    QCoro::Task<void> wipe();

    db::AppDatabase &m_db;
    CompanySettingsService &m_companySettings;
    PreferenceStore &m_store;
    Inputs m_in;
};

} // namespace korvo
