#pragma once

#include "database/layer/table_macros.h"

namespace korvo::db {

// Who may work on this device. `password` holds a one-way hash, or the empty text when this
// device knows none.
#define KORVO_USERS_COLUMNS(X)                                                                               \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(name, "name", Text, NotNull, .maxLen(100))                                                             \
    X(username, "username", Text, NotNull, .unique().maxLen(50))                                             \
    X(password, "password", Text, NotNull)                                                                   \
    X(roleId, "role_id", Integer, NotNull, .references("REFERENCES roles (id)"))                             \
    X(isActive, "is_active", Boolean, NotNull, .defaultTrue())                                               \
    X(email, "email", Text, Nullable, .maxLen(100))                                                          \
    X(phone, "phone", Text, Nullable, .maxLen(20))                                                           \
    X(notes, "notes", Text, Nullable)                                                                        \
    X(lastLogin, "last_login", DateTime, Nullable)                                                           \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(UsersTable, User, UsersCompanion, "users", KORVO_USERS_COLUMNS)

// `is_system_role` marks an administrator role.
#define KORVO_ROLES_COLUMNS(X)                                                                               \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(name, "name", Text, NotNull, .unique().maxLen(100))                                                    \
    X(description, "description", Text, Nullable)                                                            \
    X(isActive, "is_active", Boolean, NotNull, .defaultTrue())                                               \
    X(isSystemRole, "is_system_role", Boolean, NotNull, .defaultFalse())                                     \
    X(createdAt, "created_at", DateTime, Nullable)                                                           \
    X(updatedAt, "updated_at", DateTime, Nullable)

KORVO_TABLE(RolesTable, Role, RolesCompanion, "roles", KORVO_ROLES_COLUMNS)

// One permission code ("products.view") granted to a role; a role's codes are replaced whole.
#define KORVO_ROLE_PERMISSIONS_COLUMNS(X)                                                                    \
    X(id, "id", Integer, NotNull, .autoIncrementKey())                                                       \
    X(roleId, "role_id", Integer, NotNull, .references("REFERENCES roles (id)"))                             \
    X(permissionCode, "permission_code", Text, NotNull, .maxLen(100))                                        \
    X(createdAt, "created_at", DateTime, Nullable)

KORVO_TABLE(RolePermissionsTable, RolePermission, RolePermissionsCompanion, "role_permissions",
    KORVO_ROLE_PERMISSIONS_COLUMNS)

} // namespace korvo::db
