#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "core/sync/pull/permission_sync_service.h"
#include "core/sync/sync_mode.h"
#include "database/daos/sync/sync_dao_fixture.h"
#include "support/manual_delay.h"
#include "support/scripted_http_server.h"
#include "support/test_registry.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

namespace korvo::sync {
namespace {
namespace permission_sync_service_test {

using test::await;

class PermissionSyncServiceTest : public test::SyncDbFixture {
protected:
    PermissionSyncServiceTest()
        : server([this](QTcpSocket &socket, const test::ScriptedHttpServer::Request &) {
            socket.write(test::ScriptedHttpServer::head(200,
                             { { "Content-Length", QByteArray::number(reply.size()) },
                                 { "Content-Type", "application/json" } })
                + reply);
        })
        , client(ApiClientOptions { server.url(QStringLiteral("/api/v1")), {} }, {}, clock, speed, delay)
        , permissions(registry.store())
    {
        PermissionSyncServices services;
        services.strategy = [this] { return strategy; };
        services.refreshAccessScope = [this]() -> QCoro::Task<void> {
            ++scopeRefreshes;
            co_return;
        };
        service
            = std::make_unique<PermissionSyncService>(client, registry.store(), permissions, *db, services);
    }

    test::TestRegistry registry;
    QByteArray reply;
    test::ScriptedHttpServer server;
    ServerClock clock;
    NetworkSpeed speed;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    ApiClient client;
    PermissionService permissions;
    std::shared_ptr<const SyncStrategy> strategy;
    int scopeRefreshes = 0;
    std::unique_ptr<PermissionSyncService> service;
};

TEST_F(PermissionSyncServiceTest, ReplacesCodesFlagAndRoleAndRefreshesTheScopeOnlyOnAChange)
{
    struct Case {
        const char *name;
        const char *reply;
        QStringList codes;
        bool admin;
        int refreshes;
        QStringList roles;
    };
    const Case cases[] = {
        { "same codes in another order", R"({"success":true,"data":{"permissions":["b","a"]}})",
            { QStringLiteral("b"), QStringLiteral("a") }, false, 0, {} },
        { "one code removed", R"({"success":true,"data":{"permissions":["a", 7]}})", { QStringLiteral("a") },
            false, 1, {} },
        { "system role given as 1, codes missing",
            R"({"success":true,"data":{"role":{"id":3,"name":"Owner","is_system_role":1,"is_active":"TRUE"}}})",
            { QStringLiteral("a") }, true, 1, { QStringLiteral("3|Owner|1|1") } },
        { "role id as text",
            R"({"success":true,"data":{"role":{"id":"4","name":"Clerk","is_system_role":"no"}}})",
            { QStringLiteral("a") }, false, 1, { QStringLiteral("3|Owner|1|1") } },
        { "success false", R"({"success":false,"data":{"permissions":["x"]}})", { QStringLiteral("a") },
            false, 0, { QStringLiteral("3|Owner|1|1") } },
        { "not JSON", "oops", { QStringLiteral("a") }, false, 0, { QStringLiteral("3|Owner|1|1") } },
    };
    permissions.setPermissions({ QStringLiteral("a"), QStringLiteral("b") });
    await(registry.store().setBool(PermissionService::kIsAdminKey, false));
    for (const Case &c : cases) {
        reply = c.reply;
        scopeRefreshes = 0;
        await(service->syncFromServer());
        EXPECT_EQ(permissions.permissions(), c.codes) << c.name;
        EXPECT_EQ(registry.store().getBool(PermissionService::kIsAdminKey), c.admin) << c.name;
        EXPECT_EQ(scopeRefreshes, c.refreshes) << c.name;
        EXPECT_EQ(
            rows(QStringLiteral("SELECT id, name, is_system_role, is_active FROM roles WHERE id IN (3, 4)")),
            c.roles)
            << c.name;
    }
}

TEST_F(PermissionSyncServiceTest, OfflineOnlySendsNothing)
{
    strategy = strategyFor(SyncMode::offlineOnly);
    await(service->syncFromServer());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(PermissionSyncFlag, ReadsNullAsFalse)
{
    using Json = nlohmann::ordered_json;
    EXPECT_FALSE(PermissionSyncService::flag(Json()));
    EXPECT_TRUE(PermissionSyncService::flag(Json(2)));
    EXPECT_FALSE(PermissionSyncService::flag(Json(0)));
    EXPECT_TRUE(PermissionSyncService::flag(Json("True")));
    EXPECT_FALSE(PermissionSyncService::flag(Json("yes")));
    EXPECT_FALSE(PermissionSyncService::flag(Json(1.0)));
}

} // namespace permission_sync_service_test
} // namespace
} // namespace korvo::sync
