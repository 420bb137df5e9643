#include "core/permissions/permission_service.h"
#include "core/permissions/user_access_scope.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "database/connection/connection.h"
#include "features/invoices/data/services/invoice_setup_check.h"
#include "support/async.h"
#include "support/temp_files.h"
#include "support/test_registry.h"

#include <gtest/gtest.h>

namespace {
namespace invoice_setup_check_test {

using korvo::InvoiceSetupStatus;
using korvo::MasterDataKind;
using korvo::test::await;

class SetupCheck : public ::testing::Test {
protected:
    void exec(const QString &sql)
    {
        await(db->run([sql](korvo::db::Connection &c) { c.executeScript(sql); }));
    }
    void signIn(qint64 userId, bool admin, const QStringList &codes = {})
    {
        permissions.setPermissions(codes);
        await(registry.store().write(QStringLiteral("loggedInUserId"), userId));
        await(registry.store().write(QStringLiteral("isAdmin"), admin));
        await(scope.refresh());
    }
    void addEverything()
    {
        exec(QStringLiteral("INSERT INTO categories (id, name) VALUES (1, 'Drinks');"
                            "INSERT INTO warehouses (id, name) VALUES (3, 'Main');"
                            "INSERT INTO cash_vaults (id, name, current_balance) VALUES (4, 'Till', 0);"
                            "INSERT INTO products (id, name, is_active) VALUES (1, 'Tea', 1);"));
    }
    InvoiceSetupStatus run() { return await(check.run()); }

    korvo::test::TestRegistry registry;
    korvo::test::TempFolder folder;
    std::unique_ptr<korvo::db::AppDatabase> db
        = korvo::db::AppDatabase::forTesting(folder.path(QStringLiteral("pos_db.sqlite")));
    korvo::PermissionService permissions { registry.store() };
    korvo::UserAccessScope scope { *db, registry.store(), permissions };
    korvo::InvoiceSetupCheck check { *db, scope };
};

TEST_F(SetupCheck, ANewCompanyMissesEverythingAndIsBlocked)
{
    signIn(1, true);
    const InvoiceSetupStatus status = run();
    EXPECT_EQ(status.missing,
        (QSet { MasterDataKind::category, MasterDataKind::warehouse, MasterDataKind::cashVault,
            MasterDataKind::product }));
    EXPECT_TRUE(status.outOfReach.isEmpty());
    EXPECT_TRUE(status.isBlocked());
}

TEST_F(SetupCheck, OnlyInactiveProductsCountAsNoProductButDoNotBlock)
{
    signIn(1, true);
    addEverything();
    EXPECT_EQ(run(), InvoiceSetupStatus {});
    exec(QStringLiteral("UPDATE products SET is_active = 0"));
    const InvoiceSetupStatus status = run();
    EXPECT_EQ(status.missing, QSet { MasterDataKind::product });
    EXPECT_FALSE(status.isDone(MasterDataKind::product));
    EXPECT_FALSE(status.isBlocked());
}

TEST_F(SetupCheck, ACashierWithoutAVaultIsBlockedByReachNotByAbsence)
{
    addEverything();
    // Assigned only to a vault that has since gone.
    exec(QStringLiteral("INSERT INTO user_warehouses (user_id, warehouse_id) VALUES (2, 3);"
                        "INSERT INTO user_cash_vaults (user_id, cash_vault_id) VALUES (2, 99);"));
    signIn(2, false);
    const InvoiceSetupStatus status = run();
    EXPECT_TRUE(status.missing.isEmpty());
    EXPECT_EQ(status.outOfReach, QSet { MasterDataKind::cashVault });
    EXPECT_TRUE(status.isBlocked());
}

TEST_F(SetupCheck, AVanWhoseWarehouseIsNotListedPutsWarehousesOutOfReach)
{
    exec(QStringLiteral("INSERT INTO categories (id, name) VALUES (1, 'Drinks');"
                        "INSERT INTO cash_vaults (id, name, current_balance) VALUES (5, 'Van cash', 0);"
                        "INSERT INTO products (id, name, is_active) VALUES (1, 'Tea', 1);"
                        "INSERT INTO vans (id, name, rep_user_id, warehouse_id, cash_vault_id) "
                        "VALUES ('v1', 'North', 9, 12, 5);"));
    signIn(9, false, { QStringLiteral("routes.visit") });
    const InvoiceSetupStatus status = run();
    EXPECT_FALSE(status.missing.contains(MasterDataKind::warehouse));
    EXPECT_TRUE(status.outOfReach.contains(MasterDataKind::warehouse));
    EXPECT_EQ(status.vanWithoutWarehouse, QStringLiteral("North"));
    EXPECT_TRUE(status.isBlocked());
}

} // namespace invoice_setup_check_test
} // namespace
