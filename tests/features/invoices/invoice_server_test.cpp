#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/permissions/permission_service.h"
#include "core/permissions/user_access_scope.h"
#include "core/settings/preference_store.h"
#include "core/sync/pull/master_data_sync.h"
#include "core/sync/pull/master_data_sync_service.h"
#include "core/sync/pull/transactional_sync_service.h"
#include "core/sync/push/sync_queue.h"
#include "core/sync/push/sync_state.h"
#include "fault_injector.h"
#include "features/invoices/data/services/invoice_payment_service.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/data/services/invoice_status_service.h"
#include "features/invoices/invoice_fixture.h"
#include "korvo_server.h"
#include "support/manual_delay.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <nlohmann/json.hpp>

namespace {
namespace invoice_server_test {

using namespace korvo;
using Json = nlohmann::ordered_json;

// The device's invoices, its push queue and its pull engine, signed in to the reference server.
class InvoicesOnServer : public test::InvoiceFixture {
protected:
    InvoicesOnServer()
    {
        server::ServerOptions options;
        options.dataDir = serverDir.path();
        options.logRequests = false;
        options.onRequest = [this](const server::ApiRequest &request) {
            if (request.method == "GET") {
                lists.append(request.path);
            } else {
                writes.append(QString::fromLatin1(request.method) + u' ' + request.path);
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
        permissions->setPermissions({ QStringLiteral("invoices.delete"), QStringLiteral("invoices.add"),
            QStringLiteral("invoices.edit"), QStringLiteral("invoices.cancel") });
        test::await(registry.store().write(QStringLiteral("loggedInUserId"), qint64(1)));
        test::await(registry.store().write(QStringLiteral("isAdmin"), true));
        test::await(scope.refresh());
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
    QStringList writes;
    ServerClock clock { [] { return QDateTime::currentDateTimeUtc(); } };
    NetworkSpeed speed;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    std::unique_ptr<ApiClient> client;
    QString token;
    test::TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
    UserAccessScope scope { *database, registry.store(), *permissions };
    sync::SyncActivityNotifier activity;
    std::unique_ptr<sync::SyncQueue> queue;
    std::unique_ptr<sync::MasterDataSync> runner;
    std::unique_ptr<sync::MasterDataSyncService> master;
    std::unique_ptr<sync::TransactionalSyncService> documents;
};

TEST_F(InvoicesOnServer, AnAcceptedDeleteAllPullsTheListsItChanged)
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

TEST_F(InvoicesOnServer, OfflineTheRequestWaitsAndNothingIsPulled)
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

TEST_F(InvoicesOnServer, ASaleItsPaymentAndItsCancelDrainInOrderAndMatchTheServer)
{
    addProduct(2, 8);
    inDb([](db::AppDatabase &d) { d.productStocksDao().updateStock(2, 1, 10); });
    // A credit sale of 100 with 30 paid at the till.
    SaveInvoiceRequest sale;
    sale.invoiceDate = QDateTime::currentDateTime();
    sale.localInvoiceNumber = QStringLiteral("K7QD-00001");
    sale.customerId = Customer;
    CartItemModel tea = line(2, 10, 10);
    tea.warehouseId = 1;
    sale.lines = { tea };
    sale.totalAmount = 100;
    sale.netTotal = 100;
    sale.paidAmount = 30;
    sale.paymentMethod = InvoicePaymentMethod::Deferred;
    sale.vaultId = Till;
    InvoiceService::Inputs saving;
    saving.database = database.get();
    saving.registry = &registry.registry();
    saving.store = &registry.store();
    saving.costing = test::offlineDevice();
    auto saver = std::make_shared<InvoiceService>(std::move(saving));
    const QString id = test::await(saver->saveInvoiceAsConfirmed(sale));

    InvoicePaymentService::Inputs paying;
    paying.database = database.get();
    paying.registry = &registry.registry();
    paying.store = &registry.store();
    paying.scope = &scope;
    InvoicePaymentService payments(std::move(paying));
    test::await(payments.payInvoiceAmount(id, Till, 40));
    auto statuses = service();
    test::await(statuses.updateInvoiceStatus(id, QStringLiteral("cancelled")));

    writes.clear();
    test::await(queue->drainQueue());
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
    // The invoice's own requests reach the server in the order they were made.
    const QString path = QStringLiteral("POST /invoices/") + id;
    QStringList ofInvoice = writes.filter(QStringLiteral("/invoices"));
    EXPECT_EQ(ofInvoice.join(u','),
        QStringList({ QStringLiteral("POST /invoices"), path + QStringLiteral("/pay"),
                        path + QStringLiteral("/cancel") })
            .join(u','));
    EXPECT_EQ(writes.count(QStringLiteral("POST /receipts")), 1);

    const Json onServer = call("GET", QStringLiteral("/invoices/") + id);
    const QString local = std::get<QString>(scalar(QStringLiteral(
        "SELECT status || ' ' || payment_type || ' ' || paid_amount || ' ' || due_amount FROM invoices")));
    EXPECT_EQ(local, QStringLiteral("cancelled deferred 70.0 30.0"));
    EXPECT_EQ(QString::fromStdString(
                  onServer["status"].get<std::string>() + ' ' + onServer["payment_type"].get<std::string>()),
        QStringLiteral("cancelled deferred"));
    EXPECT_DOUBLE_EQ(onServer["paid_amount"].get<double>(), 70);
    EXPECT_DOUBLE_EQ(onServer["due_amount"].get<double>(), 30);
    const Json receipts = call("GET", QStringLiteral("/receipts"))["data"];
    ASSERT_EQ(receipts.size(), 1U);
    EXPECT_EQ(receipts[0]["invoice_id"], Json(id.toStdString()));
    EXPECT_DOUBLE_EQ(receipts[0]["amount"].get<double>(), 40);
    EXPECT_FALSE(receipts[0].contains("_q_pay_row"));
    // Locally the cancel took back the till's 30; the 40 collected later stay, as the
    // customer's credit.
    EXPECT_DOUBLE_EQ(vault(Till), 1040);
    EXPECT_DOUBLE_EQ(customerBalance(), 10 - 40);
}

} // namespace invoice_server_test
} // namespace
