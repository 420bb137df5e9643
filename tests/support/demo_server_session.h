#pragma once

#include "core/network/api_client.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"
#include "korvo_server.h"
#include "support/async.h"
#include "support/manual_delay.h"

#include <QTemporaryDir>
#include <QUrlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace korvo::test {

// The reference server on a data folder of its own, and an API client signed in to its demo
// company as one device: what every test against the server sets up first. A fixture derives
// from it beside ::testing::Test, so its tests name `api`, `client` and `token` directly.
class DemoServerSession {
public:
    using Json = nlohmann::ordered_json;
    // Changes the server's options before it starts (an `onRequest` spy, say).
    using Adjust = std::function<void(server::ServerOptions &)>;

    virtual ~DemoServerSession() = default;

    // Starts the server and signs in. The fixture calls it from its constructor's body, once
    // its own members (which an `adjust` may hand to the server) stand.
    void start(const Adjust &adjust = {})
    {
        server::ServerOptions options;
        options.dataDir = serverDir.path();
        options.logRequests = false;
        if (adjust) {
            adjust(options);
        }
        api = std::make_unique<server::KorvoServer>(std::move(options));
        api->start();
        client = makeClient(QUrl(api->baseUrl()));
        signIn();
    }

    // A client of `base` that sends this session's token.
    std::unique_ptr<ApiClient> makeClient(const QUrl &base)
    {
        ApiClientHooks hooks;
        hooks.token = [this]() -> QCoro::Task<std::optional<QString>> {
            co_return token.isEmpty() ? std::nullopt : std::optional<QString>(token);
        };
        return std::make_unique<ApiClient>(
            ApiClientOptions { base, {} }, std::move(hooks), clock, speed, delay);
    }

    // Signs in as the demo admin from `device`; the token then goes with every call.
    void signIn(const std::string &device = "device-a")
    {
        const auto [status, body] = apiCall("POST", QStringLiteral("/auth/login"),
            Json { { "username", "admin" }, { "password", "korvo-demo" },
                { "device_fingerprint_hash", device } });
        ASSERT_EQ(status, 200) << body.dump();
        token = QString::fromStdString(body["data"]["token"].get<std::string>());
    }

    // One call to the server as this device; a query may follow the path after "?". A body
    // that is not JSON reads as null.
    std::pair<int, Json> apiCall(const QByteArray &method, const QString &path, const Json &body = Json(),
        const QByteArray &idempotencyKey = {})
    {
        HttpRequest request;
        request.method = method;
        const qsizetype q = path.indexOf(u'?');
        request.path = q < 0 ? path : path.left(q);
        if (q >= 0) {
            request.query = QUrlQuery(path.mid(q + 1));
        }
        if (!body.is_null()) {
            request.body = QByteArray::fromStdString(body.dump());
        }
        request.idempotencyKey = QString::fromLatin1(idempotencyKey);
        const HttpAnswer answer = await(client->send(std::move(request)));
        Json decoded = Json::parse(answer.body.toStdString(), nullptr, false);
        return { answer.status, decoded.is_discarded() ? Json() : decoded };
    }

    // The answer's body alone.
    Json call(const QByteArray &method, const QString &path, const QByteArray &body = {})
    {
        return apiCall(method, path, body.isEmpty() ? Json() : Json::parse(body.toStdString())).second;
    }

    QTemporaryDir serverDir;
    std::unique_ptr<server::KorvoServer> api;
    ServerClock clock;
    NetworkSpeed speed;
    std::shared_ptr<ManualDelay> delay = std::make_shared<ManualDelay>();
    QString token;
    std::unique_ptr<ApiClient> client;
};

} // namespace korvo::test
