#include "core/sync/pull/list_pull_service.h"
#include "core/sync/pull/members/members.h"
#include "core/sync/pull/pulled_json.h"
#include "core/sync/pull_guard.h"
#include "database/all_daos.h"
#include "database/all_tables.h"
#include "database/app_database.h"
#include "database/connection/connection.h"

#include <QSet>

namespace korvo::sync::members {

namespace {
namespace users_roles_cpp {

using pulled::Json;

// Ids of the live (not deleted) items.
QSet<qint64> liveIds(const PulledList &list)
{
    QSet<qint64> ids;
    for (const Json &item : list.items()) {
        if (!pulled::isDeleted(item)) {
            ids.insert(pulled::intOf(item, "id"));
        }
    }
    return ids;
}

bool unsentCreate(const PulledList &list, qint64 id)
{
    return list.guard() && list.guard()->unsentCreateIds().contains(QString::number(id));
}

// A list of ids; null or absent is none.
std::vector<qint64> idsOf(const Json &item, const char *key)
{
    const Json &value = pulled::member(item, key);
    if (value.is_null()) {
        return {};
    }
    if (!value.is_array()) {
        throw pulled::WrongType(key);
    }
    std::vector<qint64> ids;
    for (const Json &id : value) {
        ids.push_back(pulled::asInt(id));
    }
    return ids;
}

// Id to role text; keys that are not whole numbers are left out, a null role is the default.
QHash<qint64, QString> rolesOf(const Json &item, const char *key)
{
    const Json &value = pulled::member(item, key);
    QHash<qint64, QString> roles;
    if (!value.is_object()) {
        return roles;
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool whole = false;
        const qint64 id = QString::fromStdString(it.key()).toLongLong(&whole);
        if (!whole || it.value().is_null()) {
            continue;
        }
        if (!it.value().is_string()) {
            throw pulled::WrongType(key);
        }
        roles.insert(id, QString::fromStdString(it.value().get<std::string>()));
    }
    return roles;
}

} // namespace users_roles_cpp
} // namespace

using pulled::Json;

// The whole list every time: users missing from it are deactivated here (their rows stay),
// except the signed-in user and users still waiting to be created.
MemberPull users()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        db::Connection &c = list.connection();
        db::AppDatabase &database = list.database();
        const QSet<qint64> live = users_roles_cpp::liveIds(list);
        if (!live.isEmpty()) {
            for (const db::User &user : database.users().select(c)) {
                if (live.contains(user.id) || user.id == list.signedInUserId()
                    || users_roles_cpp::unsentCreate(list, user.id)) {
                    continue;
                }
                c.execute(QStringLiteral("UPDATE users SET password = '', is_active = 0 WHERE id = ?"),
                    { user.id });
                database.userWarehousesDao().deleteUserWarehouses(user.id);
                database.userCashVaultsDao().deleteUserCashVaults(user.id);
            }
        }
        for (const Json &item : list.items()) {
            const qint64 id = pulled::intOf(item, "id");
            if (pulled::isDeleted(item)) {
                database.users().deleteWhere(c, QStringLiteral("id = ?"), { id });
                continue;
            }
            list.writeItem(QString::number(id), [&] {
                db::UsersCompanion cs;
                cs.id = id;
                cs.name = pulled::textOr(item, "name");
                cs.username = pulled::textOr(item, "username");
                cs.roleId = pulled::intOf(item, "role_id");
                cs.isActive = pulled::boolOf(item, "is_active");
                cs.email = pulled::textOf(item, "email");
                cs.phone = pulled::textOf(item, "phone");
                cs.updatedAt = pulled::instantOf(item, "updated_at");
                const std::vector<qint64> warehouses = users_roles_cpp::idsOf(item, "warehouse_ids");
                const QHash<qint64, QString> warehouseRoles
                    = users_roles_cpp::rolesOf(item, "warehouse_roles");
                const std::vector<qint64> vaults = users_roles_cpp::idsOf(item, "cash_vault_ids");
                const QHash<qint64, QString> vaultRoles = users_roles_cpp::rolesOf(item, "cash_vault_roles");
                if (database.users().select(c, QStringLiteral("WHERE id = ?"), { id }).empty()) {
                    // A username another row holds keeps the new user out, as the server's
                    // list will settle it.
                    if (!database.users()
                             .select(c, QStringLiteral("WHERE username = ?"), { cs.username.value() })
                             .empty()) {
                        return;
                    }
                    // No password comes from the server.
                    cs.password = QString();
                    cs.createdAt = pulled::instantOf(item, "created_at");
                    database.users().insert(c, cs);
                } else {
                    database.users().update(c, cs, QStringLiteral("id = ?"), { id });
                }
                database.userWarehousesDao().updateUserWarehouses(id, warehouses, warehouseRoles);
                database.userCashVaultsDao().updateUserCashVaults(id, vaults, vaultRoles);
            });
        }
    };
    member.afterStore
        = [](ListPullService &service, const PulledList::Items &) { service.refreshAccessScope(); };
    return member;
}

// The whole list with its deletions every time: roles missing from it go, unless a local user
// still has them or they wait to be created.
MemberPull roles()
{
    MemberPull member;
    member.apply = [](PulledList &list) {
        db::Connection &c = list.connection();
        db::AppDatabase &database = list.database();
        const QSet<qint64> live = users_roles_cpp::liveIds(list);
        if (!live.isEmpty()) {
            QSet<qint64> inUse;
            for (const db::ResultRow &row : c.select(QStringLiteral("SELECT DISTINCT role_id FROM users"))) {
                inUse.insert(row.intValue(QStringLiteral("role_id")));
            }
            for (const db::Role &role : database.roles().select(c)) {
                if (live.contains(role.id) || inUse.contains(role.id)
                    || users_roles_cpp::unsentCreate(list, role.id)) {
                    continue;
                }
                database.rolePermissions().deleteWhere(c, QStringLiteral("role_id = ?"), { role.id });
                database.roles().deleteWhere(c, QStringLiteral("id = ?"), { role.id });
            }
        }
        list.apply(
            [&](const Json &item, qint64 id) {
                db::RolesCompanion cs;
                cs.id = id;
                cs.name = pulled::textOr(item, "name");
                cs.description = pulled::textOf(item, "description");
                cs.isActive = pulled::boolOf(item, "is_active");
                const Json &system = pulled::member(item, "is_system_role");
                cs.isSystemRole = !system.is_null() && pulled::asBool(system);
                cs.createdAt = pulled::instantOf(item, "created_at");
                cs.updatedAt = pulled::instantOf(item, "updated_at");
                QStringList codes;
                const Json &permissions = pulled::member(item, "permissions");
                if (!permissions.is_null() && !permissions.is_array()) {
                    throw pulled::WrongType("permissions");
                }
                if (permissions.is_array()) {
                    for (const Json &permission : permissions) {
                        if (!permission.is_object()) {
                            throw pulled::WrongType("permissions");
                        }
                        const std::optional<QString> code = pulled::textOf(permission, "permission_code");
                        if (code && !code->isEmpty()) {
                            codes.append(*code);
                        }
                    }
                }
                // A role of the same name under another id gives way (the name is unique).
                database.roles().insert(c, cs, db::InsertMode::Replace);
                database.rolePermissions().deleteWhere(c, QStringLiteral("role_id = ?"), { id });
                for (const QString &code : codes) {
                    c.execute(
                        QStringLiteral("INSERT OR IGNORE INTO role_permissions (role_id, permission_code) "
                                       "VALUES (?, ?)"),
                        { id, code });
                }
            },
            [&](qint64 id) {
                database.rolePermissions().deleteWhere(c, QStringLiteral("role_id = ?"), { id });
                database.roles().deleteWhere(c, QStringLiteral("id = ?"), { id });
            });
    };
    return member;
}

} // namespace korvo::sync::members
