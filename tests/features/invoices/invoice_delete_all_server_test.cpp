#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "core/sync/pull/master_data_sync.h"
#include "core/sync/pull/master_data_sync_service.h"
#include "core/sync/pull/transactional_sync_service.h"
#include "core/sync/push/sync_queue.h"
#include "core/sync/push/sync_state.h"
#include "fault_injector.h"
#include "features/invoices/data/services/invoice_status_service.h"
#include "features/invoices/invoice_fixture.h"
#include "korvo_server.h"
#include "support/manual_delay.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <nlohmann/json.hpp>

namespace {
namespace invoice_delete_all_server_test {

using namespace korvo;
using Json = nlohmann::ordered_json;

// The device's invoices, its push queue and its pull engine, signed in to the reference server.
class DeleteAllOnServer : public test::InvoiceFixture {
protected:
    DeleteAllOnServer()
    {
        server::ServerOptions options;
        options.dataDir = serverDir.path();
        options.logRequests = false;
        options.onRequest = [this](const server::ApiRequest &request) {
            if (request.method == "GET") {
                lists.append(request.path);
            }
        };
        api = std::make_unique<server::KorvoServer>(std::move(options));
        api->start();
        ApiClientHooks hooks;
        hooks.token = [this]() -> QCoro::Task<std::optional<QString>> {
            co_return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
        };
        client = std::make_unique<ApiClient>(
            ApiClientOptions { QUrl(api->baseUrl()), {} }, std::move(hooks), clock, speed, delay);
        token = QString::fromStdString(call("POST", QStringLiteral("/auth/login"),
            Json { { "username", "admin" }, { "password", "korvo-demo" },
                { "device_fingerprint_hash", "device-a" } })["token"]
                                           .get<std::string>());
        queue = std::make_unique<sync::SyncQueue>(*database, *client, support.path());
        runner = std::make_unique<sync::MasterDataSync>(*database, activity);
        master = std::make_unique<sync::MasterDataSyncService>(*client, *database);
        master->registerAll(*runner);
        documents = std::make_unique<sync::TransactionalSyncService>(*client, *database);
        documents->registerAll(*runner);

        registry.registry().registerSingleton<PermissionService>(permissions);
        permissions->setPermissions({ QStringLiteral("invoices.delete") });
    }

    Json call(const QByteArray &method, const QString &path, const Json &body = nullptr)
    {
        HttpRequest request;
        request.method = method;
        request.path = path;
        if (!body.is_null()) {
            request.body = QByteArray::fromStdString(body.dump());
        }
        const HttpAnswer answer = test::await(client->send(std::move(request)));
        EXPECT_TRUE(answer.isSuccess()) << path.toStdString() << ' ' << answer.body.toStdString();
        const Json parsed = Json::parse(answer.body.toStdString(), nullptr, false);
        return parsed.is_object() && parsed.contains("data") ? parsed["data"] : Json();
    }
    InvoiceStatusService service()
    {
        InvoiceStatusService::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.store = &registry.store();
        in.costing = test::offlineDevice();
        in.drain = [this]() -> QCoro::Task<void> {
            auto draining = queue->drainQueue();
            co_await std::move(draining);
        };
        in.pullAgain = [this](QString key) -> QCoro::Task<void> {
            auto pulling = runner->forceSyncOne(std::move(key), false);
            co_await std::move(pulling);
        };
        return InvoiceStatusService(std::move(in));
    }
    // The lists read from the server, each named once per run of reads.
    QStringList listsRead() const
    {
        QStringList out;
        for (const QString &path : lists) {
            if (out.isEmpty() || out.last() != path) {
                out.append(path);
            }
        }
        return out;
    }
    void storeSaleOnBoth()
    {
        call("POST", QStringLiteral("/invoices"), Json { { "invoice_type", "sale" }, { "net_total", 100 } });
        sql(QStringLiteral(
            "INSERT INTO invoices (id, invoice_type, status, payment_type, vault_id, paid_amount, "
            "net_total) VALUES ('s1', 'sale', 'confirmed', 'cash', 7, 100, 100)"));
    }

    QTemporaryDir serverDir;
    QTemporaryDir support;
    std::unique_ptr<server::KorvoServer> api;
    QStringList lists;
    ServerClock clock { [] { return QDateTime::currentDateTimeUtc(); } };
    NetworkSpeed speed;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    std::unique_ptr<ApiClient> client;
    QString token;
    test::TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    sync::SyncActivityNotifier activity;
    std::unique_ptr<sync::SyncQueue> queue;
    std::unique_ptr<sync::MasterDataSync> runner;
    std::unique_ptr<sync::MasterDataSyncService> master;
    std::unique_ptr<sync::TransactionalSyncService> documents;
};

TEST_F(DeleteAllOnServer, AnAcceptedDeleteAllPullsTheListsItChanged)
{
    storeSaleOnBoth();
    lists.clear();
    auto svc = service();
    test::await(svc.deleteAllInvoices());

    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
    EXPECT_EQ(count(QStringLiteral("invoices")), 0);
    EXPECT_DOUBLE_EQ(vault(Till), 900);
    EXPECT_EQ(listsRead(),
        (QStringList { QStringLiteral("/invoices"), QStringLiteral("/receipts"), QStringLiteral("/products"),
            QStringLiteral("/customers"), QStringLiteral("/suppliers"), QStringLiteral("/cash-vaults") }));
    EXPECT_TRUE(call("GET", QStringLiteral("/invoices"))["data"].empty());
}

TEST_F(DeleteAllOnServer, OfflineTheRequestWaitsAndNothingIsPulled)
{
    storeSaleOnBoth();
    lists.clear();
    server::FaultRule offline;
    offline.kind = server::FaultRule::Kind::DropBefore;
    api->faults().add(offline);
    auto svc = service();
    test::await(svc.deleteAllInvoices());

    EXPECT_EQ(count(QStringLiteral("invoices")), 0);
    EXPECT_EQ(std::get<QString>(scalar(QStringLiteral("SELECT operation FROM pending_syncs"))),
        QStringLiteral("delete_all"));
    EXPECT_TRUE(lists.isEmpty());

    // Back online, the next drain takes it to the server.
    api->faults().clear();
    test::await(queue->drainQueue());
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
    EXPECT_TRUE(call("GET", QStringLiteral("/invoices"))["data"].empty());
}

} // namespace invoice_delete_all_server_test
} // namespace
