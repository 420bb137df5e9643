#include "database/daos/people/users_dao.h"

#include "core/utils/password_hasher.h"
#include "database/app_database.h"
#include "database/daos/people/people_rows.h"
#include "database/tables/people_access.h"

namespace korvo::db {

namespace {
namespace users_dao {

// No typed password means no local password: the empty text, which no sign-in matches,
// rather than the verifier of an empty password, which anyone could match.
QString verifierFor(const QString &typed)
{
    return typed.isEmpty() ? QString() : password_hasher::hashUserPassword(typed);
}

QString roleOr(const QHash<qint64, QString> &roles, qint64 id, QLatin1StringView fallback)
{
    const auto it = roles.constFind(id);
    return it == roles.cend() ? QString(fallback) : it.value();
}

} // namespace users_dao
} // namespace

std::vector<User> UsersDao::getAllUsers() const
{
    return db().users().select(connection());
}

std::vector<User> UsersDao::getActiveUsers() const
{
    return db().users().select(connection(), QStringLiteral("WHERE is_active = 1"));
}

std::optional<User> UsersDao::getUserById(qint64 id) const
{
    return people_rows::byId(connection(), db().users(), id, "UsersDao::getUserById");
}

std::optional<User> UsersDao::getUserByUsername(const QString &username) const
{
    return people_sql::singleOrNone(
        db().users().select(connection(), QStringLiteral("WHERE username = ?"), { username }),
        "UsersDao::getUserByUsername");
}

std::vector<User> UsersDao::searchUsers(const QString &text) const
{
    const QString pattern = people_sql::containsPattern(text);
    const QString like = QStringLiteral(" LIKE ? ") + people_sql::kLikeEscape;
    return db().users().select(connection(),
        QStringLiteral("WHERE name") + like + QStringLiteral(" OR username") + like
            + QStringLiteral(" OR email") + like,
        { pattern, pattern, pattern });
}

bool UsersDao::hasOtherActiveUser(qint64 userId) const
{
    return !isNull(connection().scalar(
        QStringLiteral("SELECT 1 FROM users WHERE is_active = 1 AND id <> ? LIMIT 1"), { userId }));
}

qint64 UsersDao::insertUser(const UsersCompanion &entry) const
{
    return db().users().insert(connection(), entry);
}

bool UsersDao::updateUser(const User &user) const
{
    return db().users().replace(connection(), user);
}

int UsersDao::deleteUser(qint64 id) const
{
    return db().users().deleteWhere(connection(), QStringLiteral("id = ?"), { id });
}

int UsersDao::updateProfile(qint64 id, const QString &name, const std::optional<QString> &email,
    const std::optional<QString> &phone) const
{
    return db().users().update(connection(),
        UsersCompanion {
            .name = name, .email = email, .phone = phone, .updatedAt = QDateTime::currentDateTime() },
        QStringLiteral("id = ?"), { id });
}

void UsersDao::upsertUsers(const std::vector<UsersCompanion> &entries) const
{
    if (entries.empty()) {
        return;
    }
    connection().transaction([&] {
        for (const UsersCompanion &entry : entries) {
            db().users().insertOrUpdate(connection(), entry);
        }
    });
}

qint64 UsersDao::createUserWithAssignments(const UserDetails &user, const UserAssignments &assignments) const
{
    return connection().transaction([&] {
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 id = insertUser(UsersCompanion { .name = user.name,
            .username = user.username,
            .password = users_dao::verifierFor(user.password),
            .roleId = user.roleId,
            .isActive = user.isActive,
            .email = user.email,
            .phone = user.phone,
            .notes = user.notes,
            .createdAt = now,
            .updatedAt = now });
        if (!assignments.warehouseIds.isEmpty()) {
            replaceWarehouseLinks(id, assignments);
        }
        if (!assignments.cashVaultIds.isEmpty()) {
            replaceCashVaultLinks(id, assignments);
        }
        return id;
    });
}

bool UsersDao::updateUserWithAssignments(const UserDetails &user, const UserAssignments &assignments) const
{
    if (!user.id) {
        throw std::invalid_argument("UsersDao::updateUserWithAssignments: the user has no id");
    }
    return connection().transaction([&] {
        const std::optional<User> stored = getUserById(*user.id);
        if (!stored) {
            return false;
        }
        User row;
        row.id = *user.id;
        row.name = user.name;
        row.username = user.username;
        row.password = user.password.isEmpty() ? stored->password : users_dao::verifierFor(user.password);
        row.roleId = user.roleId;
        row.isActive = user.isActive;
        row.email = user.email;
        row.phone = user.phone;
        row.notes = user.notes;
        // Sign-in owns the last login; the editor's copy may be older than the stored stamp.
        row.lastLogin = stored->lastLogin;
        row.createdAt = user.createdAt;
        row.updatedAt = QDateTime::currentDateTime();
        if (!updateUser(row)) {
            return false;
        }
        replaceLinks(*user.id, assignments);
        return true;
    });
}

void UsersDao::replaceLinks(qint64 userId, const UserAssignments &assignments) const
{
    replaceWarehouseLinks(userId, assignments);
    replaceCashVaultLinks(userId, assignments);
}

void UsersDao::replaceWarehouseLinks(qint64 userId, const UserAssignments &assignments) const
{
    connection().transaction([&] {
        const UserWarehousesTable &links = db().userWarehouses();
        links.deleteWhere(connection(), QStringLiteral("user_id = ?"), { userId });
        const QDateTime now = QDateTime::currentDateTime();
        for (const qint64 warehouseId : assignments.warehouseIds) {
            links.insert(connection(),
                UserWarehousesCompanion { .userId = userId,
                    .warehouseId = warehouseId,
                    .isDefault = assignments.defaultWarehouseId == warehouseId,
                    .createdAt = now });
            const QString role
                = users_dao::roleOr(assignments.warehouseRoles, warehouseId, link_role::employee);
            if (role != link_role::employee) {
                connection().execute(
                    QStringLiteral(
                        "UPDATE user_warehouses SET role = ? WHERE user_id = ? AND warehouse_id = ?"),
                    { role, userId, warehouseId });
            }
        }
    });
}

void UsersDao::replaceCashVaultLinks(qint64 userId, const UserAssignments &assignments) const
{
    connection().transaction([&] {
        const UserCashVaultsTable &links = db().userCashVaults();
        links.deleteWhere(connection(), QStringLiteral("user_id = ?"), { userId });
        const QDateTime now = QDateTime::currentDateTime();
        for (const qint64 vaultId : assignments.cashVaultIds) {
            links.insert(connection(),
                UserCashVaultsCompanion { .userId = userId,
                    .cashVaultId = vaultId,
                    .isDefault = assignments.defaultCashVaultId == vaultId,
                    .createdAt = now });
            const QString role = users_dao::roleOr(assignments.cashVaultRoles, vaultId, link_role::cashier);
            if (role != link_role::cashier) {
                connection().execute(
                    QStringLiteral(
                        "UPDATE user_cash_vaults SET role = ? WHERE user_id = ? AND cash_vault_id = ?"),
                    { role, userId, vaultId });
            }
        }
    });
}

} // namespace korvo::db
