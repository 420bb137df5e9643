#include "features/main/presentation/cubit/switch_user_cubit.h"

#include "core/settings/preference_store.h"
#include "core/utils/password_hasher.h"
#include "database/app_database.h"
#include "database/daos/people/roles_dao.h"
#include "database/daos/people/users_dao.h"
#include "features/auth/data/user_switch_service.h"

#include <QHash>
#include <QLoggingCategory>

namespace korvo::main {

namespace {

Q_LOGGING_CATEGORY(lcSwitchUser, "korvo.main.switch_user")

enum class PasswordVerdict { noLocalPassword, mismatch, match };

} // namespace

SwitchUserCubit::SwitchUserCubit(
    db::AppDatabase &database, PreferenceStore &store, SwitchTo switchTo, QObject *parent)
    : QObject(parent)
    , m_db(database)
    , m_store(store)
    , m_switchTo(std::move(switchTo))
{
}

void SwitchUserCubit::emitState(SwitchUserState state)
{
    if (m_closed || state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

QCoro::Task<void> SwitchUserCubit::loadActiveUsers()
{
    auto loading = m_state;
    loading.loading = true;
    emitState(loading);
    const std::optional<qint64> signedIn = m_store.getInt64(QStringLiteral("loggedInUserId"));
    std::vector<SwitchUserCandidate> users;
    try {
        auto reading = m_db.run([this, signedIn](db::Connection &) {
            QHash<qint64, QString> roles;
            for (const auto &role : m_db.rolesDao().getAllRoles())
                roles.insert(role.id, role.name);
            std::vector<SwitchUserCandidate> rows;
            for (const auto &user : m_db.usersDao().getActiveUsers()) {
                if (signedIn && user.id == *signedIn)
                    continue;
                rows.push_back(SwitchUserCandidate { user.id, user.name, user.username, user.roleId,
                    roles.value(user.roleId), !user.password.isEmpty() });
            }
            return rows;
        });
        users = co_await std::move(reading);
    } catch (const std::exception &error) {
        // The list then reads "no_data": there is nobody to switch to.
        qCWarning(lcSwitchUser) << "reading the users failed:" << error.what();
    }
    auto next = m_state;
    next.loading = false;
    next.users = std::move(users);
    emitState(next);
}

void SwitchUserCubit::selectUser(const SwitchUserCandidate &user)
{
    auto next = m_state;
    next.selected = user;
    next.errorKey = user.hasLocalPassword ? QString() : QStringLiteral("switch_user_no_local_password");
    emitState(next);
}

void SwitchUserCubit::back()
{
    if (m_state.busy)
        return;
    auto next = m_state;
    next.selected.reset();
    next.errorKey.clear();
    emitState(next);
}

QCoro::Task<void> SwitchUserCubit::verifyAndSwitch(QString typed)
{
    if (m_state.busy || !m_state.selected || m_closed)
        co_return;
    const SwitchUserCandidate user = *m_state.selected;
    const QString password = typed.trimmed();
    auto busy = m_state;
    busy.busy = true;
    emitState(busy);

    PasswordVerdict verdict = PasswordVerdict::mismatch;
    try {
        // The stored value is read at the check, not taken from the list: it may have changed.
        auto checking = m_db.run([this, id = user.id, password](db::Connection &connection) {
            const auto row = m_db.usersDao().getUserById(id);
            if (!row || row->password.isEmpty())
                return PasswordVerdict::noLocalPassword;
            const auto result = password_hasher::verifyUserPassword(password, row->password);
            if (!result.matches)
                return PasswordVerdict::mismatch;
            if (result.legacy) {
                connection.execute(QStringLiteral("UPDATE users SET password = ? WHERE id = ?"),
                    { password_hasher::hashUserPassword(password), id });
            }
            return PasswordVerdict::match;
        });
        verdict = co_await std::move(checking);
    } catch (const std::exception &error) {
        qCWarning(lcSwitchUser) << "checking the password failed:" << error.what();
        auto failed = m_state;
        failed.busy = false;
        failed.errorKey = QStringLiteral("error_switching_user");
        emitState(failed);
        co_return;
    }

    if (verdict != PasswordVerdict::match) {
        auto refused = m_state;
        refused.busy = false;
        refused.errorKey = verdict == PasswordVerdict::noLocalPassword
            ? QStringLiteral("switch_user_no_local_password")
            : QStringLiteral("incorrect_password");
        emitState(refused);
        co_return;
    }

    auto cleared = m_state;
    cleared.errorKey.clear();
    emitState(cleared);
    bool switched = false;
    try {
        auto switching = m_switchTo(SwitchUser { user.id, user.name, user.username, user.roleId });
        switched = co_await std::move(switching);
    } catch (const std::exception &error) {
        qCWarning(lcSwitchUser) << "switching failed:" << error.what();
    }
    // A switch that worked restarts the program; coming back here means it did not.
    if (!switched) {
        auto failed = m_state;
        failed.busy = false;
        failed.errorKey = QStringLiteral("error_switching_user");
        emitState(failed);
    }
}

} // namespace korvo::main
