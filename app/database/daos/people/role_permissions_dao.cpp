#include "database/daos/people/role_permissions_dao.h"

#include "core/errors/user_facing_exception.h"
#include "database/app_database.h"

#include <QDateTime>
#include <QDebug>
#include <exception>

namespace korvo::db {

std::vector<RolePermission> RolePermissionsDao::getRolePermissions(qint64 roleId) const
{
    return db().rolePermissions().select(connection(), QStringLiteral("WHERE role_id = ?"), { roleId });
}

QStringList RolePermissionsDao::getRolePermissionCodes(qint64 roleId) const
{
    try {
        QStringList codes;
        for (const RolePermission &row : getRolePermissions(roleId)) {
            codes.append(row.permissionCode);
        }
        return codes;
    } catch (const std::exception &error) {
        qDebug().noquote() << QString(
            QStringLiteral("RolePermissionsDao: error fetching permissions for roleId ")
            + QString::number(roleId) + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        // Translated where it is shown: this runs on the database thread.
        throw UserFacingException(QStringLiteral("error_fetching_permissions"));
    }
}

qint64 RolePermissionsDao::addPermissionToRole(qint64 roleId, const QString &code) const
{
    return db().rolePermissions().insert(connection(),
        RolePermissionsCompanion {
            .roleId = roleId, .permissionCode = code, .createdAt = QDateTime::currentDateTime() });
}

int RolePermissionsDao::deleteRolePermissions(qint64 roleId) const
{
    return db().rolePermissions().deleteWhere(connection(), QStringLiteral("role_id = ?"), { roleId });
}

void RolePermissionsDao::updateRolePermissions(qint64 roleId, const QStringList &codes) const
{
    connection().transaction([&] {
        deleteRolePermissions(roleId);
        for (const QString &code : codes) {
            addPermissionToRole(roleId, code);
        }
    });
}

} // namespace korvo::db
