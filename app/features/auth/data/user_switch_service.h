#pragma once

#include "core/sync/sync_mode_transition_service.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo::db {
class AppDatabase;
} // namespace korvo::db

namespace korvo {

class PermissionService;
class PreferenceStore;

// Starts the program again so every screen begins afresh; true when the platform did.
class AppRestarter {
public:
    virtual ~AppRestarter();
    virtual QCoro::Task<bool> restart() = 0;
};

// The desktop's restart: the program is started again with its arguments, then this one quits.
class ProcessAppRestarter : public AppRestarter {
public:
    QCoro::Task<bool> restart() override;
};

// The user to switch to (the screens' user entity): id, name, user name and role.
struct SwitchUser {
    std::optional<qint64> id;
    QString name;
    QString username;
    qint64 roleId = 0;
};

// Makes another user of the company the active one on this device without a new sign-in:
// the session keys that say who works, that user's permission codes and access scope, an
// activity record naming the user left, then a restart. The bearer token and the stored user
// stay the signing-in account's, so server calls keep that account's rights. It checks no
// password: its callers do.
class UserSwitchService : public sync::TokenOwnerSwitch {
public:
    struct Inputs {
        std::function<QCoro::Task<void>()> refreshAccessScope;
        // Records the switch (the user left); none while no activity logger is registered.
        std::function<QCoro::Task<void>(std::optional<qint64>, std::optional<QString>)> logUserSwitch;
        std::shared_ptr<AppRestarter> restarter;
    };

    UserSwitchService(
        db::AppDatabase &database, PreferenceStore &store, PermissionService &permissions, Inputs inputs);

    // The role and its codes are read before anything is written, so a failed read leaves the
    // previous user's keys whole; the answer is the restart's.
    QCoro::Task<bool> switchTo(SwitchUser user);
    // False when no user is active, the user is already the active one, or no local row has
    // the id.
    QCoro::Task<bool> switchBackTo(qint64 userId);
    // Back to the stored signed-in user, whose token the device holds; false without one.
    QCoro::Task<bool> switchBackToTokenOwner() override;

private:
    db::AppDatabase &m_db;
    PreferenceStore &m_store;
    PermissionService &m_permissions;
    Inputs m_in;
};

} // namespace korvo
