#include "features/auth/data/user_switch_service.h"

#include "core/permissions/permission_service.h"
#include "core/session/session_keys.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "database/daos/people/role_permissions_dao.h"
#include "database/daos/people/roles_dao.h"
#include "database/daos/people/users_dao.h"
#include "features/auth/data/auth_local_storage_service.h"

#include <QCoreApplication>
#include <QProcess>

namespace korvo {

AppRestarter::~AppRestarter() = default;

QCoro::Task<bool> ProcessAppRestarter::restart()
{
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments)) {
        co_return false;
    }
    QCoreApplication::quit();
    co_return true;
}

UserSwitchService::UserSwitchService(
    db::AppDatabase &database, PreferenceStore &store, PermissionService &permissions, Inputs inputs)
    : m_db(database)
    , m_store(store)
    , m_permissions(permissions)
    , m_in(std::move(inputs))
{
}

QCoro::Task<bool> UserSwitchService::switchTo(SwitchUser user)
{
    if (!user.id) {
        co_return false;
    }
    const std::optional<qint64> leftId = m_store.getInt64(QStringLiteral("loggedInUserId"));
    const std::optional<QString> leftName = m_store.getString(QStringLiteral("userName"));

    struct Rights {
        bool isAdmin = false;
        QStringList codes;
    };
    const qint64 roleId = user.roleId;
    auto reading = m_db.run([this, roleId](db::Connection &) {
        Rights rights;
        const std::optional<db::Role> role = m_db.rolesDao().getRoleById(roleId);
        rights.isAdmin = role && role->isSystemRole;
        rights.codes = m_db.rolePermissionsDao().getRolePermissionCodes(roleId);
        return rights;
    });
    const Rights rights = co_await std::move(reading);

    auto writing
        = writeSessionKeys(m_store, m_db, SessionUser { *user.id, roleId, user.name, rights.isAdmin });
    co_await std::move(writing);
    m_permissions.setPermissions(rights.codes);

    if (m_in.refreshAccessScope) {
        auto refreshing = m_in.refreshAccessScope();
        co_await std::move(refreshing);
    }
    if (m_in.logUserSwitch) {
        auto logging = m_in.logUserSwitch(leftId, leftName);
        co_await std::move(logging);
    }
    if (!m_in.restarter) {
        co_return false;
    }
    auto restarting = m_in.restarter->restart();
    co_return co_await std::move(restarting);
}

QCoro::Task<bool> UserSwitchService::switchBackTo(qint64 userId)
{
    const std::optional<qint64> current = m_store.getInt64(QStringLiteral("loggedInUserId"));
    if (!current || *current == userId) {
        co_return false;
    }
    auto reading = m_db.run([this, userId](db::Connection &) { return m_db.usersDao().getUserById(userId); });
    const std::optional<db::User> row = co_await std::move(reading);
    if (!row) {
        co_return false;
    }
    auto switching = switchTo(SwitchUser { row->id, row->name, row->username, row->roleId });
    co_return co_await std::move(switching);
}

QCoro::Task<bool> UserSwitchService::switchBackToTokenOwner()
{
    const std::optional<UserModel> owner = AuthLocalStorageService(m_store).getUserData();
    if (!owner) {
        co_return false;
    }
    auto switching = switchBackTo(owner->id);
    co_return co_await std::move(switching);
}

} // namespace korvo
