#include "core/sync/pull_guard.h"
#include "member_pull_fixture.h"

#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace users_roles_test {

class UsersRolesPullTest : public test_pull::MemberPullTest {
protected:
    UsersRolesPullTest()
    {
        sql(QStringLiteral(
            "INSERT INTO roles (id, name) VALUES (1, 'Admin'), (2, 'Clerk'), (3, 'Unused'), (4, 'Kept');"
            "INSERT INTO users (id, name, username, password, role_id) VALUES "
            "(10, 'Me', 'me', 'h1', 1), (11, 'Gone', 'gone', 'h2', 2), (12, 'Stays', 'stays', 'h3', 2),"
            "(1000000001, 'New here', 'new', 'h4', 2);"
            "INSERT INTO user_warehouses (user_id, warehouse_id) VALUES (11, 1), (12, 1);"));
    }
};

TEST_F(UsersRolesPullTest, UsersMissingFromTheListAreDeactivatedSaveTheSignedInAndUnsentOnes)
{
    PullGuard guard(QStringLiteral("user"),
        { db::QueuedRef { QStringLiteral("1000000001"), QStringLiteral("create"), std::nullopt } }, {}, {});
    signedInUserId = 10;
    apply(QStringLiteral("users"),
        R"([{"id": 12, "name": "Stays B.", "username": "stays", "role_id": "2", "is_active": null,
             "warehouse_ids": [3, 5], "warehouse_roles": {"5": "manager", "x": "ignored"}},
            {"id": 13, "name": "Fresh", "username": "fresh", "role_id": 2, "created_at": "2026-12-01T08:00:00Z"},
            {"id": 14, "name": "Clash", "username": "me"},
            {"id": 15, "name": 9, "username": "bad"}])",
        nullptr, &guard);
    EXPECT_EQ(rows(QStringLiteral("SELECT id, name, password, is_active FROM users ORDER BY id")),
        (QStringList { QStringLiteral("10|Me|h1|1"), QStringLiteral("11|Gone||0"),
            QStringLiteral("12|Stays B.|h3|1"), QStringLiteral("13|Fresh||1"),
            QStringLiteral("1000000001|New here|h4|1") }));
    EXPECT_EQ(rows(QStringLiteral("SELECT user_id, warehouse_id, role, is_default FROM user_warehouses "
                                  "ORDER BY user_id, warehouse_id")),
        (QStringList { QStringLiteral("12|3|employee|0"), QStringLiteral("12|5|manager|0") }));

    // A list of tombstones only deactivates nobody.
    apply(QStringLiteral("users"), R"([{"id": 10, "deleted_at": "2026-12-15T10:00:00Z"}])");
    EXPECT_EQ(rows(QStringLiteral("SELECT id, is_active FROM users ORDER BY id")),
        (QStringList { QStringLiteral("11|0"), QStringLiteral("12|1"), QStringLiteral("13|1"),
            QStringLiteral("1000000001|1") }));
}

TEST_F(UsersRolesPullTest, RolesMissingFromTheListGoUnlessInUseAndCarryTheirCodes)
{
    PullGuard guard(QStringLiteral("role"),
        { db::QueuedRef { QStringLiteral("4"), QStringLiteral("update"), std::nullopt } }, {}, {});
    sql(QStringLiteral(
        "INSERT INTO role_permissions (role_id, permission_code) VALUES (3, 'x.y'), (4, 'kept.code');"));
    apply(QStringLiteral("roles"),
        R"([{"id": 1, "name": "Admin", "is_system_role": 1,
             "permissions": [{"permission_code": "sales.create"}, {"permission_code": "it's.quoted"},
                             {"permission_code": ""}, {"permission_code": null}]},
            {"id": 4, "name": "Kept by the server", "permissions": []},
            {"id": 5, "name": "Clerk", "permissions": [{"permission_code": "sales.view"}]}])",
        nullptr, &guard);
    // 2 is still some user's role; 3 goes with its codes; 4 keeps its local form; 5 takes the
    // name of 2, which gives way.
    EXPECT_EQ(rows(QStringLiteral("SELECT id, name, is_system_role FROM roles ORDER BY id")),
        (QStringList {
            QStringLiteral("1|Admin|1"), QStringLiteral("4|Kept|0"), QStringLiteral("5|Clerk|0") }));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT role_id, permission_code FROM role_permissions ORDER BY role_id, id")),
        (QStringList { QStringLiteral("1|sales.create"), QStringLiteral("1|it's.quoted"),
            QStringLiteral("4|kept.code"), QStringLiteral("5|sales.view") }));
}

} // namespace users_roles_test
} // namespace
} // namespace korvo::sync
