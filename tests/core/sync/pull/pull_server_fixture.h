#pragma once

#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "core/sync/pull/master_data_sync.h"
#include "core/sync/pull/master_data_sync_service.h"
#include "core/sync/pull/transactional_sync_service.h"
#include "core/sync/push/sync_state.h"
#include "database/daos/sync/sync_dao_fixture.h"
#include "korvo_server.h"
#include "support/async.h"
#include "support/manual_delay.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <QUrlQuery>
#include <functional>
#include <nlohmann/json.hpp>

namespace korvo::sync::test_pull {

// The reference server on loopback with a clock the test moves, a device database, and the
// pull engine of that device signed in to it.
class PullServerTest : public test::SyncDbFixture {
protected:
    using Json = nlohmann::ordered_json;

    PullServerTest()
    {
        server::ServerOptions options;
        options.dataDir = serverDir.path();
        options.logRequests = false;
        options.clock = [this] { return serverNow; };
        options.onRequest = [this](const server::ApiRequest &request) {
            if (request.method == "GET") {
                seen.append({ request.path, request.query });
            }
            if (onRequest) {
                onRequest(request);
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
        signIn();
        db->memory<db::SyncMemory>().clock = [this] { return deviceNow; };
        PullRunnerServices services;
        services.serverClock = &clock;
        services.clock = [this] { return deviceNow; };
        runner = std::make_unique<MasterDataSync>(*db, activity, services);
        ListPullOptions pullOptions;
        pullOptions.clock = [this] { return deviceNow; };
        pullOptions.serverClock = &clock;
        master = std::make_unique<MasterDataSyncService>(*client, *db, pullOptions);
        master->registerAll(*runner);
        documents = std::make_unique<TransactionalSyncService>(*client, *db, pullOptions);
        documents->registerAll(*runner);
    }

    void signIn()
    {
        HttpRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/auth/login");
        request.body = R"({"username":"admin","password":"korvo-demo","device_fingerprint_hash":"device-a"})";
        const HttpAnswer answer = test::await(client->send(std::move(request)));
        ASSERT_EQ(answer.status, 200);
        token = QString::fromStdString(
            Json::parse(answer.body.toStdString())["data"]["token"].get<std::string>());
    }

    // A call to the server as another device would make it; the answer's "data".
    Json call(const QByteArray &method, const QString &path, const Json &body = nullptr)
    {
        HttpRequest request;
        request.method = method;
        request.path = path;
        if (!body.is_null()) {
            request.body = QByteArray::fromStdString(body.dump());
        }
        const HttpAnswer answer = test::await(client->send(std::move(request)));
        EXPECT_TRUE(answer.isSuccess())
            << method.toStdString() << ' ' << path.toStdString() << ' ' << answer.body.toStdString();
        const Json parsed = Json::parse(answer.body.toStdString(), nullptr, false);
        return parsed.is_object() && parsed.contains("data") ? parsed["data"] : Json();
    }
    qint64 create(const QString &path, const Json &body)
    {
        return call("POST", path, body)["id"].get<qint64>();
    }

    std::optional<QDateTime> watermark(const QString &key)
    {
        return run([&](db::Connection &) { return dao().getLastSynced(key); });
    }
    // The queries of the list requests of a path, in order.
    QList<QUrlQuery> listQueries(const QString &path) const
    {
        QList<QUrlQuery> out;
        for (const auto &[p, query] : seen) {
            if (p == path) {
                out.append(query);
            }
        }
        return out;
    }

    QDateTime serverNow = QDateTime(QDate(2026, 12, 15), QTime(18, 41, 50), Qt::UTC);
    QDateTime deviceNow = serverNow;
    QTemporaryDir serverDir;
    std::unique_ptr<server::KorvoServer> api;
    QList<std::pair<QString, QUrlQuery>> seen;
    std::function<void(const server::ApiRequest &)> onRequest;
    ServerClock clock { [this] { return deviceNow; } };
    NetworkSpeed speed;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    std::unique_ptr<ApiClient> client;
    QString token;
    test::TestRegistry registry;
    SyncActivityNotifier activity;
    std::unique_ptr<MasterDataSync> runner;
    std::unique_ptr<MasterDataSyncService> master;
    std::unique_ptr<TransactionalSyncService> documents;
};

} // namespace korvo::sync::test_pull
