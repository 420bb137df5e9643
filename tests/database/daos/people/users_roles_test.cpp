#include "core/errors/user_facing_exception.h"
#include "core/utils/password_hasher.h"
#include "people_fixture.h"
#include "support/log_capture.h"

namespace {

using namespace korvo::db;
using korvo::password_hasher::verifyUserPassword;

class Users : public korvo::test::PeopleDaoTest {
protected:
    static UserDetails details(const QString &username, const QString &password = QStringLiteral("s3cret"))
    {
        UserDetails user;
        user.name = QStringLiteral("Name of ") + username;
        user.username = username;
        user.password = password;
        user.roleId = 2;
        return user;
    }
    qint64 create(const UserDetails &user, const UserAssignments &assignments = {})
    {
        return run([&](AppDatabase &db, Connection &) {
            return db.usersDao().createUserWithAssignments(user, assignments);
        });
    }
    std::optional<User> user(qint64 id)
    {
        return run([&](AppDatabase &db, Connection &) { return db.usersDao().getUserById(id); });
    }
    // "place:role:default" of every link of the user, in id order.
    QStringList links(const QString &table, const QString &placeColumn, qint64 userId)
    {
        return run([&](AppDatabase &, Connection &c) {
            QStringList out;
            for (const ResultRow &r :
                c.select(QStringLiteral("SELECT ") + placeColumn + QStringLiteral(", role, is_default FROM ")
                        + table + QStringLiteral(" WHERE user_id = ? ORDER BY id"),
                    { userId })) {
                out.append(r.textValue(placeColumn) + u':' + r.textValue(QStringLiteral("role")) + u':'
                    + r.textValue(QStringLiteral("is_default")));
            }
            return out;
        });
    }
    QStringList warehouseLinks(qint64 userId)
    {
        return links(QStringLiteral("user_warehouses"), QStringLiteral("warehouse_id"), userId);
    }
    QStringList vaultLinks(qint64 userId)
    {
        return links(QStringLiteral("user_cash_vaults"), QStringLiteral("cash_vault_id"), userId);
    }
};

TEST_F(Users, CreateStoresAVerifierAndTheLinksWithTheirRolesAndDefault)
{
    UserAssignments assignments;
    assignments.warehouseIds = { 3, 5 };
    assignments.warehouseRoles = { { 5, QStringLiteral("manager") }, { 3, QStringLiteral("employee") } };
    assignments.defaultWarehouseId = 5;
    assignments.cashVaultIds = { 4, 9 };
    assignments.cashVaultRoles = { { 9, QStringLiteral("viewer") } };
    assignments.defaultCashVaultId = 7; // not among the vaults: no default
    const qint64 id = create(details(QStringLiteral("amina")), assignments);

    const auto stored = user(id);
    ASSERT_TRUE(stored.has_value());
    EXPECT_NE(stored->password, QStringLiteral("s3cret"));
    EXPECT_TRUE(verifyUserPassword(QStringLiteral("s3cret"), stored->password).matches);
    EXPECT_FALSE(verifyUserPassword(QStringLiteral("other"), stored->password).matches);
    EXPECT_EQ(stored->lastLogin, std::nullopt);
    EXPECT_TRUE(stored->createdAt.has_value());
    EXPECT_EQ(
        warehouseLinks(id), (QStringList { QStringLiteral("3:employee:0"), QStringLiteral("5:manager:1") }));
    EXPECT_EQ(vaultLinks(id), (QStringList { QStringLiteral("4:cashier:0"), QStringLiteral("9:viewer:0") }));
}

TEST_F(Users, CreateWithoutListsOrPasswordWritesTheUserRowOnly)
{
    const qint64 id = create(details(QStringLiteral("bilal"), QString()));
    EXPECT_TRUE(warehouseLinks(id).isEmpty());
    EXPECT_TRUE(vaultLinks(id).isEmpty());
    // No typed password: no local password, so an empty sign-in does not match.
    EXPECT_EQ(user(id)->password, QString());
    EXPECT_FALSE(verifyUserPassword(QString(), user(id)->password).matches);
}

TEST_F(Users, CreateWithATakenUsernameFailsAndLeavesNoLinks)
{
    create(details(QStringLiteral("carla")));
    UserAssignments assignments;
    assignments.warehouseIds = { 1 };
    assignments.cashVaultIds = { 1 };
    EXPECT_THROW(create(details(QStringLiteral("carla")), assignments), SqliteException);
    EXPECT_EQ(count(QStringLiteral("users")), 1);
    EXPECT_EQ(count(QStringLiteral("user_warehouses")), 0);
    EXPECT_EQ(count(QStringLiteral("user_cash_vaults")), 0);
}

TEST_F(Users, UpdateKeepsOrReplacesThePasswordAndReplacesTheLinks)
{
    UserAssignments assignments;
    assignments.warehouseIds = { 3 };
    assignments.cashVaultIds = { 4 };
    UserDetails edited = details(QStringLiteral("dina"));
    const qint64 id = create(edited, assignments);
    const QString firstVerifier = user(id)->password;
    const QDateTime signedIn = QDateTime::currentDateTime().addSecs(-60);
    run([&](AppDatabase &, Connection &c) {
        return c.execute(QStringLiteral("UPDATE users SET last_login = ? WHERE id = ?"),
            { signedIn.toSecsSinceEpoch(), id });
    });

    edited.id = id;
    edited.name = QStringLiteral("Dina B.");
    edited.password.clear();
    assignments.warehouseIds = { 6, 3 };
    assignments.defaultWarehouseId = 3;
    assignments.cashVaultRoles = { { 4, QStringLiteral("manager") } };
    EXPECT_TRUE(run([&](AppDatabase &db, Connection &) {
        return db.usersDao().updateUserWithAssignments(edited, assignments);
    }));
    EXPECT_EQ(user(id)->name, QStringLiteral("Dina B."));
    EXPECT_EQ(user(id)->password, firstVerifier);
    EXPECT_EQ(user(id)->lastLogin->toSecsSinceEpoch(), signedIn.toSecsSinceEpoch());
    EXPECT_EQ(
        warehouseLinks(id), (QStringList { QStringLiteral("6:employee:0"), QStringLiteral("3:employee:1") }));
    EXPECT_EQ(vaultLinks(id), (QStringList { QStringLiteral("4:manager:0") }));

    edited.password = QStringLiteral("n3w");
    EXPECT_TRUE(run([&](AppDatabase &db, Connection &) {
        return db.usersDao().updateUserWithAssignments(edited, UserAssignments {});
    }));
    EXPECT_TRUE(verifyUserPassword(QStringLiteral("n3w"), user(id)->password).matches);
    EXPECT_TRUE(warehouseLinks(id).isEmpty());
    EXPECT_TRUE(vaultLinks(id).isEmpty());
}

TEST_F(Users, UpdateOfAnUnknownIdWritesNothing)
{
    UserDetails ghost = details(QStringLiteral("ghost"));
    ghost.id = 404;
    UserAssignments assignments;
    assignments.warehouseIds = { 1 };
    assignments.cashVaultIds = { 1 };
    EXPECT_FALSE(run([&](AppDatabase &db, Connection &) {
        return db.usersDao().updateUserWithAssignments(ghost, assignments);
    }));
    EXPECT_EQ(count(QStringLiteral("users")), 0);
    EXPECT_EQ(count(QStringLiteral("user_warehouses")), 0);
    EXPECT_EQ(count(QStringLiteral("user_cash_vaults")), 0);
}

TEST_F(Users, HasOtherActiveUser)
{
    const auto insert = [&](const QString &username, bool active) {
        return run([&](AppDatabase &db, Connection &) {
            return db.usersDao().insertUser(UsersCompanion { .name = username,
                .username = username,
                .password = QString(),
                .roleId = 1,
                .isActive = active });
        });
    };
    const qint64 admin = insert(QStringLiteral("admin"), true);
    const qint64 idle = insert(QStringLiteral("idle"), false);
    const auto hasOther = [&](qint64 id) {
        return run([&](AppDatabase &db, Connection &) { return db.usersDao().hasOtherActiveUser(id); });
    };
    EXPECT_FALSE(hasOther(admin)); // the only active user is the one asked about
    EXPECT_TRUE(hasOther(idle));
    run([&](AppDatabase &, Connection &c) {
        return c.execute(QStringLiteral("UPDATE users SET is_active = 0"));
    });
    EXPECT_FALSE(hasOther(idle));
    EXPECT_TRUE(run([](AppDatabase &db, Connection &) { return db.usersDao().getActiveUsers(); }).empty());
}

TEST_F(Users, SearchIgnoresAsciiCaseAndTakesWildcardsLiterally)
{
    run([](AppDatabase &db, Connection &) {
        UsersDao &dao = db.usersDao();
        dao.insertUser(UsersCompanion { .name = QStringLiteral("Omar"),
            .username = QStringLiteral("omar"),
            .password = QString(),
            .roleId = 1 });
        dao.insertUser(UsersCompanion { .name = QStringLiteral("Sami"),
            .username = QStringLiteral("s_100%"),
            .password = QString(),
            .roleId = 1 });
        dao.insertUser(UsersCompanion { .name = QStringLiteral("Lina"),
            .username = QStringLiteral("lina"),
            .password = QString(),
            .roleId = 1,
            .email = QStringLiteral("LINA@shop.dz") });
        return 0;
    });
    const auto names = [&](const QString &text) {
        QStringList out;
        for (const User &u :
            run([&](AppDatabase &db, Connection &) { return db.usersDao().searchUsers(text); })) {
            out.append(u.name);
        }
        out.sort();
        return out;
    };
    EXPECT_EQ(names(QStringLiteral("OMA")), QStringList { QStringLiteral("Omar") });
    EXPECT_EQ(names(QStringLiteral("lina@")), QStringList { QStringLiteral("Lina") });
    EXPECT_EQ(names(QStringLiteral("%")), QStringList { QStringLiteral("Sami") });
    EXPECT_EQ(names(QStringLiteral("s_1")), QStringList { QStringLiteral("Sami") });
    EXPECT_EQ(names(QStringLiteral("o_a")), QStringList {});
    EXPECT_EQ(names(QString()).size(), 3);
}

TEST_F(Users, ProfileUpsertAndDelete)
{
    const qint64 id = create(details(QStringLiteral("farid")));
    const auto [changed, missing] = run([&](AppDatabase &db, Connection &) {
        return std::pair(
            db.usersDao().updateProfile(id, QStringLiteral("Farid K."), std::nullopt, QStringLiteral("0661")),
            db.usersDao().updateProfile(999, QStringLiteral("x"), std::nullopt, std::nullopt));
    });
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(user(id)->name, QStringLiteral("Farid K."));
    EXPECT_EQ(user(id)->email, std::nullopt);
    EXPECT_EQ(user(id)->phone, QStringLiteral("0661"));

    // A pulled page: the known id takes only its present columns, the new one is inserted.
    run([&](AppDatabase &db, Connection &) {
        db.usersDao().upsertUsers({ UsersCompanion { .id = id,
                                        .name = QStringLiteral("Farid"),
                                        .username = QStringLiteral("farid"),
                                        .password = QString(),
                                        .roleId = 3 },
            UsersCompanion { .id = 50,
                .name = QStringLiteral("New"),
                .username = QStringLiteral("new"),
                .password = QString(),
                .roleId = 3 } });
        return 0;
    });
    EXPECT_EQ(user(id)->name, QStringLiteral("Farid"));
    EXPECT_EQ(user(id)->phone, QStringLiteral("0661"));
    EXPECT_EQ(user(50)->username, QStringLiteral("new"));
    EXPECT_EQ(run([](AppDatabase &db, Connection &) {
        return db.usersDao().getUserByUsername(QStringLiteral("NEW"));
    }),
        std::nullopt);

    EXPECT_EQ(run([&](AppDatabase &db, Connection &) { return db.usersDao().deleteUser(50); }), 1);
    EXPECT_EQ(run([&](AppDatabase &db, Connection &) { return db.usersDao().deleteUser(50); }), 0);
}

class Roles : public korvo::test::PeopleDaoTest {
protected:
    QStringList codes(qint64 roleId)
    {
        return run([&](AppDatabase &db, Connection &) {
            return db.rolePermissionsDao().getRolePermissionCodes(roleId);
        });
    }
};

TEST_F(Roles, SystemRoleIsNeverDeleted)
{
    const auto [admin, clerk] = run([](AppDatabase &db, Connection &) {
        RolesDao &dao = db.rolesDao();
        return std::pair(
            dao.insertRole(RolesCompanion { .name = QStringLiteral("Admin"), .isSystemRole = true }),
            dao.insertRole(RolesCompanion { .name = QStringLiteral("Clerk") }));
    });
    EXPECT_EQ(run([&](AppDatabase &db, Connection &) { return db.rolesDao().deleteRole(admin); }), 0);
    EXPECT_EQ(run([&](AppDatabase &db, Connection &) { return db.rolesDao().deleteRole(clerk); }), 1);
    EXPECT_TRUE(
        run([&](AppDatabase &db, Connection &) { return db.rolesDao().getRoleById(admin); }).has_value());
}

TEST_F(Roles, UpsertKeepsAbsentColumns)
{
    const auto role = run([](AppDatabase &db, Connection &) {
        RolesDao &dao = db.rolesDao();
        const qint64 id = dao.upsertRole(
            RolesCompanion { .name = QStringLiteral("Cashier"), .description = QStringLiteral("till") });
        EXPECT_EQ(
            dao.upsertRole(RolesCompanion { .id = id, .name = QStringLiteral("Cashier"), .isActive = false }),
            id);
        return dao.getRoleById(id);
    });
    ASSERT_TRUE(role.has_value());
    EXPECT_EQ(role->description, QStringLiteral("till"));
    EXPECT_FALSE(role->isActive);
    EXPECT_TRUE(run([](AppDatabase &db, Connection &) { return db.rolesDao().getActiveRoles(); }).empty());
}

TEST_F(Roles, PermissionsAreReplacedWholeInListOrder)
{
    run([](AppDatabase &db, Connection &) {
        db.rolePermissionsDao().updateRolePermissions(
            1, { QStringLiteral("a.view"), QStringLiteral("b.edit") });
        db.rolePermissionsDao().updateRolePermissions(2, { QStringLiteral("other") });
        db.rolePermissionsDao().updateRolePermissions(
            1, { QStringLiteral("c.pay"), QStringLiteral("a.view"), QStringLiteral("c.pay") });
        return 0;
    });
    EXPECT_EQ(codes(1),
        (QStringList { QStringLiteral("c.pay"), QStringLiteral("a.view"), QStringLiteral("c.pay") }));
    EXPECT_EQ(codes(2), QStringList { QStringLiteral("other") });
    run([](AppDatabase &db, Connection &) {
        db.rolePermissionsDao().updateRolePermissions(1, {});
        return 0;
    });
    EXPECT_TRUE(codes(1).isEmpty());
    EXPECT_EQ(codes(2), QStringList { QStringLiteral("other") });
}

TEST_F(Roles, AFailedReadOfCodesIsAKeyedRefusalAndALogLine)
{
    korvo::test::LogCapture log;
    run([](AppDatabase &, Connection &c) {
        return c.execute(QStringLiteral("DROP TABLE role_permissions"));
    });
    try {
        codes(7);
        ADD_FAILURE() << "a failed read gave codes";
    } catch (const korvo::UserFacingException &refusal) {
        EXPECT_EQ(refusal.key(), QStringLiteral("error_fetching_permissions"));
    }
    const QStringList lines = log.linesStartingWith(
        QStringLiteral("RolePermissionsDao: error fetching permissions for roleId 7: "));
    EXPECT_EQ(lines.size(), 1);
}

} // namespace
