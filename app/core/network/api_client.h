#pragma once

#include "core/network/http_types.h"
#include "core/network/reply_watch.h"

#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace korvo {

class Delay;
class NetworkSpeed;
class PreferenceStore;
class ServerClock;

struct ApiClientOptions {
    // The API's address up to its version ("https://host/api/v1"); https unless on loopback.
    QUrl baseUrl;
    PhaseTimeouts timeouts;
};

struct ApiClientHooks {
    // The session token, or none when signed out. Sent to the API host only.
    std::function<QCoro::Task<std::optional<QString>>()> token;
    // Runs for each 401 answer of the API host that ends the session (not for wrong passwords
    // or codes); the caller still receives the answer.
    std::function<QCoro::Task<void>()> sessionExpired;
    // The interface language code for "Accept-Language", when the caller sets none.
    std::function<QString()> language;
};

// The one way the program calls the cloud API. Each request gets the language, the device
// clock ("X-Client-Time") and the session token; each answer updates the server clock and the
// slow-network flag; a 401 outside the sign-in paths ends the session. GET, PUT and DELETE
// requests whose connection failed or stalled are sent again after 500 ms, 2 s and 5 s; POST
// and PATCH never are (the outbox resends those with their idempotency key). Every HTTP status
// is an answer; transport failures are thrown as the remote failure classes.
//
// 5xx answers are not retried: they are answers like any other, so the caller sees a 503 at
// once and decides.
class ApiClient {
public:
    // Throws std::invalid_argument for a base address that is not https (loopback excepted).
    ApiClient(ApiClientOptions options, ApiClientHooks hooks, ServerClock &clock, NetworkSpeed &speed,
        std::shared_ptr<Delay> delay);
    ~ApiClient();
    ApiClient(const ApiClient &) = delete;
    ApiClient &operator=(const ApiClient &) = delete;

    // Callers keep the client alive until the call ends.
    QCoro::Task<HttpAnswer> send(HttpRequest request);
    QCoro::Task<HttpAnswer> get(QString path, QUrlQuery query = {});

    const QUrl &baseUrl() const { return m_options.baseUrl; }
    QNetworkAccessManager &network() { return *m_network; }

    // https, or http towards a loopback address.
    static bool isAllowedBase(const QUrl &url);
    // A 401 on this path ends the session.
    static bool endsSession(int status, const QString &path);

private:
    QCoro::Task<HttpAnswer> attempt(HttpRequest request, int retries);
    QUrl resolve(const HttpRequest &request) const;
    bool isApiHost(const QUrl &url) const;

    ApiClientOptions m_options;
    ApiClientHooks m_hooks;
    ServerClock &m_clock;
    NetworkSpeed &m_speed;
    std::shared_ptr<Delay> m_delay;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// The setting that names the API's base address, and where the program finds it: the setting,
// else the KORVO_API_BASE_URL environment variable (how the reference server is handed over),
// else the cloud host. An address the client would refuse falls back to the cloud host.
namespace ApiBaseAddress {
inline const QString settingKey = QStringLiteral("api_base_url");
QUrl cloudDefault();
QUrl resolve(const PreferenceStore &store);
} // namespace ApiBaseAddress

} // namespace korvo
