#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/permissions/permission_service.h"
#include "core/settings/preference_store.h"
#include "core/sync/push/sync_queue.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/invoice_fixture.h"
#include "korvo_server.h"
#include "support/manual_delay.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <nlohmann/json.hpp>

namespace {
namespace invoice_update_server_test {

using namespace korvo;
using Json = nlohmann::ordered_json;

// A device and korvo-server over real sockets: the save and its edit drain through the push
// queue in order.
class InvoiceUpdateServer : public test::InvoiceFixture {
protected:
    InvoiceUpdateServer()
    {
        server::ServerOptions options;
        options.dataDir = serverDir.path();
        options.logRequests = false;
        api = std::make_unique<server::KorvoServer>(std::move(options));
        api->start();
        ApiClientHooks hooks;
        hooks.token = [this]() -> QCoro::Task<std::optional<QString>> {
            co_return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
        };
        client = std::make_unique<ApiClient>(
            ApiClientOptions { QUrl(api->baseUrl()), {} }, std::move(hooks), clock, speed, delay);
        token = QString::fromStdString(call("POST", QStringLiteral("/auth/login"),
            R"({"username":"admin","password":"korvo-demo","device_fingerprint_hash":"device-a"})")
                                           ["data"]["token"]
                                               .get<std::string>());
        queue = std::make_shared<sync::SyncQueue>(*database, *client, support.path());

        registry.registry().registerSingleton<PermissionService>(permissions);
        permissions->setPermissions({ QStringLiteral("invoices.add"), QStringLiteral("invoices.edit") });
        addProduct(2, 8);
        inDb([](db::AppDatabase &d) { d.productStocksDao().updateStock(2, 1, 10); });
    }

    Json call(const QByteArray &method, const QString &path, const QByteArray &body = {})
    {
        HttpRequest request;
        request.method = method;
        request.path = path;
        request.body = body;
        const HttpAnswer answer = test::await(client->send(std::move(request)));
        return Json::parse(answer.body.toStdString(), nullptr, false);
    }

    std::shared_ptr<InvoiceService> service()
    {
        InvoiceService::Inputs in;
        in.database = database.get();
        in.registry = &registry.registry();
        in.store = &registry.store();
        in.costing = test::offlineDevice();
        return std::make_shared<InvoiceService>(std::move(in));
    }

    std::vector<CartItemModel> lines(double quantity)
    {
        CartItemModel l = line(2, quantity, 12);
        l.warehouseId = 1;
        return { l };
    }

    QTemporaryDir serverDir;
    QTemporaryDir support;
    std::unique_ptr<server::KorvoServer> api;
    ServerClock clock;
    NetworkSpeed speed;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    std::unique_ptr<ApiClient> client;
    QString token;
    std::shared_ptr<sync::SyncQueue> queue;
    test::TestRegistry registry;
    std::shared_ptr<PermissionService> permissions = std::make_shared<PermissionService>(registry.store());
};

TEST_F(InvoiceUpdateServer, ASaleAndItsEditReachTheServerInOrder)
{
    SaveInvoiceRequest sale;
    sale.invoiceDate = QDateTime::currentDateTime();
    sale.localInvoiceNumber = QStringLiteral("K7QD-00005");
    sale.lines = lines(3);
    sale.totalAmount = sale.netTotal = sale.paidAmount = 36;
    sale.vaultId = Till;
    auto svc = service();
    const QString id = test::await(svc->saveInvoiceAsConfirmed(sale));

    UpdateInvoiceRequest edit;
    edit.invoiceId = id;
    edit.localInvoiceNumber = sale.localInvoiceNumber;
    edit.invoiceDate = sale.invoiceDate;
    edit.lines = lines(5);
    edit.totalAmount = edit.netTotal = edit.paidAmount = 60;
    edit.vaultId = Till;
    edit.note = QStringLiteral("five now");
    test::await(svc->updateInvoiceAsConfirmed(edit));

    test::await(queue->drainQueue());
    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
    const Json answer = call("GET", QStringLiteral("/invoices/") + id);
    const Json &invoice = answer.contains("data") ? answer["data"] : answer;
    EXPECT_EQ(invoice["net_total"], 60.0) << answer.dump();
    EXPECT_EQ(invoice["note"], "five now");
    EXPECT_EQ(invoice["status"], "confirmed");
    EXPECT_DOUBLE_EQ(stock(2), 5);
    EXPECT_DOUBLE_EQ(vault(Till), 1060);
}

} // namespace invoice_update_server_test
} // namespace
