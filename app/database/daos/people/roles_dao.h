#pragma once

#include "database/daos/dao.h"
#include "database/tables/users.h"

#include <optional>
#include <vector>

namespace korvo::db {

// Data access for `roles`. A system role (`is_system_role`) is never deleted here.
class RolesDao : public Dao {
public:
    using Dao::Dao;

    std::vector<Role> getAllRoles() const;
    std::vector<Role> getActiveRoles() const;
    std::optional<Role> getRoleById(qint64 id) const;
    qint64 insertRole(const RolesCompanion &entry) const;
    // Inserts, or writes the present columns into the role of the same id; the role's id.
    qint64 upsertRole(const RolesCompanion &entry) const;
    bool updateRole(const Role &role) const;
    // 0 for a system role or an unknown id.
    int deleteRole(qint64 id) const;
};

} // namespace korvo::db
