#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "database/daos/sync/sync_dao_fixture.h"
#include "features/auth/data/auth_local_storage_service.h"
#include "features/auth/data/user_switch_service.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvo {
namespace {
namespace user_switch_service_test {

class CountingRestarter : public AppRestarter {
public:
    QCoro::Task<bool> restart() override
    {
        ++restarts;
        co_return true;
    }
    int restarts = 0;
};

class UserSwitchServiceTest : public test::SyncDbFixture {
protected:
    UserSwitchServiceTest()
    {
        sql(QStringLiteral("INSERT OR REPLACE INTO roles (id, name, is_system_role) VALUES (90, 'Owner', 1), "
                           "(91, 'Cashier', 0);"
                           "INSERT OR REPLACE INTO users (id, name, username, password, role_id) VALUES "
                           "(500, 'Nadia', 'nadia', 'x', 90), (501, 'Karim', 'karim', 'x', 91);"));
        UserSwitchService::Inputs in;
        in.restarter = restarter;
        service = std::make_unique<UserSwitchService>(*db, store, permissions, std::move(in));
    }

    void signedInAs(qint64 owner, qint64 active)
    {
        UserModel user;
        user.id = owner;
        user.name = QStringLiteral("Owner");
        user.username = QStringLiteral("owner");
        test::await(
            store.setString(AuthLocalStorageService::kUserKey, QString::fromStdString(user.toJson().dump())));
        test::await(store.setInt(QStringLiteral("loggedInUserId"), active));
    }

    MemoryPreferenceStore store;
    PermissionService permissions { store };
    std::shared_ptr<CountingRestarter> restarter = std::make_shared<CountingRestarter>();
    std::unique_ptr<UserSwitchService> service;
};

TEST_F(UserSwitchServiceTest, SwitchesBackToTheTokenOwnerOnlyWhenAnotherLocalUserIsActive)
{
    signedInAs(500, 501);
    EXPECT_TRUE(test::await(service->switchBackToTokenOwner()));
    EXPECT_EQ(store.getInt64(QStringLiteral("loggedInUserId")), 500);
    EXPECT_EQ(store.getString(QStringLiteral("userName")), QStringLiteral("Nadia"));
    EXPECT_EQ(restarter->restarts, 1);

    // Already the owner: nothing to switch.
    EXPECT_FALSE(test::await(service->switchBackToTokenOwner()));
    EXPECT_EQ(restarter->restarts, 1);
}

TEST_F(UserSwitchServiceTest, NoStoredOwnerOrNoLocalRowSwitchesNothing)
{
    test::await(store.setInt(QStringLiteral("loggedInUserId"), 501));
    EXPECT_FALSE(test::await(service->switchBackToTokenOwner()));

    signedInAs(777, 501);
    EXPECT_FALSE(test::await(service->switchBackToTokenOwner()));
    EXPECT_EQ(store.getInt64(QStringLiteral("loggedInUserId")), 501);
    EXPECT_EQ(restarter->restarts, 0);
}

} // namespace user_switch_service_test
} // namespace
} // namespace korvo
