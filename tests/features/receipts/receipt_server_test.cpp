#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/sync/push/sync_queue.h"
#include "fault_injector.h"
#include "features/receipts/receipt_fixture.h"
#include "korvo_server.h"
#include "support/manual_delay.h"

#include <QTemporaryDir>

namespace {
namespace receipt_server_test {

using namespace korvo;
using korvo::test::await;
using Json = nlohmann::ordered_json;

// The device's receipts and its push queue, signed in to the reference server.
class ReceiptsOnServer : public test::ReceiptFixture {
protected:
    ReceiptsOnServer()
    {
        server::ServerOptions options;
        options.dataDir = serverDir.path();
        options.logRequests = false;
        options.onRequest = [this](const server::ApiRequest &request) {
            if (request.method != "GET") {
                const Json body = request.body.is_null()
                    ? Json::parse(request.rawBody.toStdString(), nullptr, false)
                    : request.body;
                writes.emplace_back(QString::fromLatin1(request.method) + u' ' + request.path, body);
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
                { "device_fingerprint_hash", "device-r" } })["token"]
                                           .get<std::string>());
        queue = std::make_unique<sync::SyncQueue>(*database, *client, support.path());
        // The device's customer and vaults under the server's ids.
        const Json customer = call(
            "POST", QStringLiteral("/customers"), Json { { "name", "Salma" }, { "phone", "0550001" } });
        serverCustomer = customer["id"].get<qint64>();
        sql(QStringLiteral("UPDATE customers SET id = ? WHERE id = 20"), { serverCustomer });
        writes.clear();
    }

    Json call(const QByteArray &method, const QString &path, const Json &body = nullptr)
    {
        HttpRequest request;
        request.method = method;
        request.path = path;
        if (!body.is_null()) {
            request.body = QByteArray::fromStdString(body.dump());
        }
        const HttpAnswer answer = await(client->send(std::move(request)));
        EXPECT_TRUE(answer.isSuccess()) << path.toStdString() << ' ' << answer.body.toStdString();
        const Json parsed = Json::parse(answer.body.toStdString(), nullptr, false);
        return parsed.is_object() && parsed.contains("data") ? parsed["data"] : Json();
    }
    void drain() { await(queue->drainCore()); }
    db::Receipt only()
    {
        return inDb([](db::AppDatabase &d) { return d.receiptsDao().getAll(); }).front();
    }
    std::vector<QString> writeLines() const
    {
        std::vector<QString> lines;
        for (const auto &[line, body] : writes) {
            lines.push_back(line);
        }
        return lines;
    }
    // The live receipts the server holds.
    Json serverReceipts()
    {
        HttpRequest request;
        request.method = "GET";
        request.path = QStringLiteral("/receipts");
        request.query.addQueryItem(QStringLiteral("per_page"), QStringLiteral("100"));
        const HttpAnswer answer = await(client->send(std::move(request)));
        const Json page = Json::parse(answer.body.toStdString(), nullptr, false)["data"]["data"];
        Json live = Json::array();
        for (const Json &row : page) {
            if (row.value("deleted_at", Json()).is_null()) {
                live.push_back(row);
            }
        }
        return live;
    }

    QTemporaryDir serverDir;
    QTemporaryDir support;
    std::unique_ptr<server::KorvoServer> api;
    std::vector<std::pair<QString, Json>> writes;
    ServerClock clock { [] { return QDateTime::currentDateTimeUtc(); } };
    NetworkSpeed speed;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    std::unique_ptr<ApiClient> client;
    QString token;
    std::unique_ptr<sync::SyncQueue> queue;
    qint64 serverCustomer = 0;
};

TEST_F(ReceiptsOnServer, AReceiptItsEditItsDeleteAndACollectArriveOnceEachInOrder)
{
    ReceiptSaveRequest cash = payment(100);
    cash.partyId = serverCustomer;
    save(cash);
    drain();
    db::Receipt stored = only();
    EXPECT_LT(stored.id, kLocalReceiptIdBase) << "the create promoted the local id";
    stored.amount = 120;
    await(repo().updateReceipt(stored));
    drain();

    ReceiptSaveRequest cheque = payment(300);
    cheque.partyId = serverCustomer;
    cheque.paymentMethod = PaymentMethod::cheque;
    save(cheque);
    drain();
    const QString paper = cheques().front().id;
    await(cycle().collect(paper, Safe));
    drain();
    await(repo().deleteReceipt(receipt(stored.id)));
    drain();

    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
    const std::vector<QString> expected { QStringLiteral("POST /receipts"),
        QStringLiteral("PUT /receipts/") + QString::number(stored.id), QStringLiteral("POST /receipts"),
        QStringLiteral("POST /cheques/") + paper + QStringLiteral("/collect"),
        QStringLiteral("DELETE /receipts/") + QString::number(stored.id) };
    EXPECT_EQ(writeLines(), expected);
    for (const auto &[line, body] : writes) {
        if (body.is_object()) {
            for (const auto &[key, value] : body.items()) {
                EXPECT_FALSE(key.rfind("_q_", 0) == 0) << line.toStdString() << ' ' << key;
            }
        }
    }
    EXPECT_EQ(writes[1].second["amount"], 120.0);
    EXPECT_EQ(writes[3].second["vault_id"], Safe);

    const Json onServer = call("GET", QStringLiteral("/cheques/") + paper);
    EXPECT_EQ(onServer["status"], "collected");
    EXPECT_EQ(onServer["vault_id"], Safe);
    const Json left = serverReceipts();
    ASSERT_TRUE(left.is_array());
    EXPECT_EQ(left.size(), 1U);
}

TEST_F(ReceiptsOnServer, AnAnswerLostAfterTheCommitIsReplayedWithoutADouble)
{
    server::FaultRule lost;
    lost.kind = server::FaultRule::Kind::DropAfterCommit;
    lost.path = QStringLiteral("/receipts");
    lost.method = "POST";
    lost.count = 1;
    api->faults().add(lost);

    ReceiptSaveRequest cash = payment(100);
    cash.partyId = serverCustomer;
    save(cash);
    drain();
    drain();
    drain();

    EXPECT_EQ(count(QStringLiteral("pending_syncs")), 0);
    const Json onServer = serverReceipts();
    ASSERT_TRUE(onServer.is_array());
    ASSERT_EQ(onServer.size(), 1U);
    EXPECT_EQ(onServer[0]["id"].get<qint64>(), only().id);
    EXPECT_GE(writeLines().size(), 2U);
}

} // namespace receipt_server_test
} // namespace
