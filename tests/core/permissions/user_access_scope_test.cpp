#include "core/permissions/permission_service.h"
#include "core/permissions/user_access_scope.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "support/async.h"
#include "support/temp_files.h"
#include "support/test_registry.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace {
namespace user_access_scope_test {

using korvo::UserAccessScope;
using korvo::test::await;

// Warehouses 3, 7, 12 and 13 and vaults 4, 5; van "North" (rep 9) keeps its stock in 12, its
// damaged goods in 13 and its cash in 5; van "Old" keeps stock in 7.
class Scope : public ::testing::Test {
protected:
    Scope()
    {
        exec(QStringLiteral("INSERT INTO vans (id, name, rep_user_id, warehouse_id, damaged_warehouse_id, "
                            "cash_vault_id) VALUES "
                            "('v1', 'North', 9, 12, 13, 5), ('v2', 'Old', NULL, 7, NULL, NULL);"));
    }
    void exec(const QString &sql)
    {
        await(db->run([sql](korvo::db::Connection &c) { c.executeScript(sql); }));
    }
    void signIn(qint64 userId, const QStringList &codes = {}, bool admin = false)
    {
        await(registry.store().write(QStringLiteral("loggedInUserId"), userId));
        await(registry.store().write(QStringLiteral("isAdmin"), admin));
        permissions.setPermissions(codes);
    }
    void assign(qint64 userId, const QList<qint64> &warehouses, const QList<qint64> &vaults)
    {
        for (qint64 w : warehouses) {
            exec(QStringLiteral("INSERT INTO user_warehouses (user_id, warehouse_id) VALUES (%1, %2)")
                     .arg(userId)
                     .arg(w));
        }
        for (qint64 v : vaults) {
            exec(QStringLiteral("INSERT INTO user_cash_vaults (user_id, cash_vault_id) VALUES (%1, %2)")
                     .arg(userId)
                     .arg(v));
        }
    }
    QList<qint64> warehouses()
    {
        QList<qint64> out;
        for (qint64 id : { 3, 7, 12, 13, 99 }) {
            if (scope.allowsWarehouse(id)) {
                out.append(id);
            }
        }
        return out;
    }
    QList<qint64> vaults()
    {
        QList<qint64> out;
        for (qint64 id : { 4, 5, 99 }) {
            if (scope.allowsVault(id)) {
                out.append(id);
            }
        }
        return out;
    }

    korvo::test::TestRegistry registry;
    korvo::test::TempFolder folder;
    std::unique_ptr<korvo::db::AppDatabase> db
        = korvo::db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));
    korvo::PermissionService permissions { registry.store() };
    UserAccessScope scope { *db, registry.store(), permissions };
    const QList<qint64> everything { 3, 7, 12, 13, 99 };
};

TEST_F(Scope, NothingIsAllowedBeforeTheFirstRead)
{
    EXPECT_FALSE(scope.isLoaded());
    EXPECT_TRUE(warehouses().isEmpty());
    EXPECT_TRUE(vaults().isEmpty());
    struct Row {
        qint64 id;
    };
    EXPECT_TRUE(scope.warehouses(std::vector<Row> { { 3 } }).empty());
}

TEST_F(Scope, AdministratorsAndNobodySignedInAreNotLimited)
{
    assign(1, { 3 }, { 4 });
    signIn(1, {}, true);
    await(scope.refresh());
    EXPECT_EQ(warehouses(), everything);

    korvo::test::TestRegistry other;
    korvo::PermissionService none(other.store());
    UserAccessScope signedOut(*db, other.store(), none);
    await(signedOut.refresh());
    EXPECT_TRUE(signedOut.allowsWarehouse(42));
    EXPECT_TRUE(signedOut.allowsVault(42));
}

TEST_F(Scope, VanWarehousesAreLeftOutOfAnOrdinaryAssignment)
{
    assign(1, { 3, 7 }, { 4, 5 });
    signIn(1);
    await(scope.refresh());
    EXPECT_EQ(warehouses(), (QList<qint64> { 3 }));
    EXPECT_EQ(vaults(), (QList<qint64> { 4 }));

    // Assigned only van places: not limited at all.
    assign(2, { 7 }, {});
    signIn(2);
    await(scope.refresh());
    EXPECT_EQ(warehouses(), everything);
}

TEST_F(Scope, AVanSessionSeesOnlyItsVan)
{
    assign(9, { 3 }, { 4 });
    signIn(9, { QStringLiteral("routes.visit") });
    await(scope.refresh());
    EXPECT_EQ(warehouses(), (QList<qint64> { 12, 13 }));
    EXPECT_EQ(vaults(), (QList<qint64> { 5 }));
    EXPECT_EQ(scope.vanWithoutWarehouse(std::vector<qint64> { 3, 12 }), std::nullopt);
    EXPECT_EQ(scope.vanWithoutWarehouse(std::vector<qint64> { 3 }), QStringLiteral("North"));

    // Without the right to visit, the van is not the user's session.
    signIn(9);
    await(scope.refresh());
    EXPECT_EQ(warehouses(), (QList<qint64> { 3 }));
    EXPECT_EQ(scope.vanWithoutWarehouse(std::vector<qint64> { 3 }), std::nullopt);
}

TEST_F(Scope, AFailedReadKeepsTheLastScopeAndAFirstFailureAllowsNothing)
{
    assign(1, { 3 }, { 4 });
    signIn(1);
    await(scope.refresh());
    exec(QStringLiteral("DROP TABLE user_warehouses"));
    await(scope.refresh());
    EXPECT_EQ(warehouses(), (QList<qint64> { 3 }));

    korvo::PermissionService again(registry.store());
    UserAccessScope fresh(*db, registry.store(), again);
    await(fresh.refresh());
    EXPECT_FALSE(fresh.isLoaded());
    EXPECT_FALSE(fresh.allowsWarehouse(3));
}

TEST_F(Scope, SignOutLiftsTheLimitsAndTheScopeWithoutARegistryAllowsNothing)
{
    assign(1, { 3 }, { 4 });
    signIn(1);
    await(scope.refresh());
    scope.clear();
    EXPECT_EQ(warehouses(), everything);

    EXPECT_FALSE(UserAccessScope::current(registry.registry()).allowsWarehouse(3));
    registry.registry().registerSingleton<UserAccessScope>(scope);
    EXPECT_EQ(&UserAccessScope::current(registry.registry()), &scope);
}

} // namespace user_access_scope_test
} // namespace
