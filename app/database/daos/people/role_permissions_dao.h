#pragma once

#include "database/daos/dao.h"
#include "database/tables/users.h"

#include <QStringList>
#include <vector>

namespace korvo::db {

// Data access for `role_permissions`: the permission codes granted to each role.
class RolePermissionsDao : public Dao {
public:
    using Dao::Dao;

    std::vector<RolePermission> getRolePermissions(qint64 roleId) const;
    // The role's codes; when the read fails, the failure is logged and a UserFacingException
    // "error_fetching_permissions" thrown, so a caller never mistakes it for no codes.
    QStringList getRolePermissionCodes(qint64 roleId) const;
    qint64 addPermissionToRole(qint64 roleId, const QString &code) const;
    int deleteRolePermissions(qint64 roleId) const;
    // Replaces the role's codes with the list, in list order, in one transaction.
    void updateRolePermissions(qint64 roleId, const QStringList &codes) const;
};

} // namespace korvo::db
