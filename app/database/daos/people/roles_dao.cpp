#include "database/daos/people/roles_dao.h"

#include "database/app_database.h"
#include "database/daos/people/people_rows.h"

namespace korvo::db {

std::vector<Role> RolesDao::getAllRoles() const
{
    return db().roles().select(connection());
}

std::vector<Role> RolesDao::getActiveRoles() const
{
    return db().roles().select(connection(), QStringLiteral("WHERE is_active = 1"));
}

std::optional<Role> RolesDao::getRoleById(qint64 id) const
{
    return people_rows::byId(connection(), db().roles(), id, "RolesDao::getRoleById");
}

qint64 RolesDao::insertRole(const RolesCompanion &entry) const
{
    return db().roles().insert(connection(), entry);
}

qint64 RolesDao::upsertRole(const RolesCompanion &entry) const
{
    return people_rows::upsertRowId(connection(), db().roles(), entry);
}

bool RolesDao::updateRole(const Role &role) const
{
    return db().roles().replace(connection(), role);
}

int RolesDao::deleteRole(qint64 id) const
{
    return db().roles().deleteWhere(connection(), QStringLiteral("id = ? AND is_system_role = 0"), { id });
}

} // namespace korvo::db
