#include "korvo_server.h"

#include "account_routes.h"
#include "api_routes.h"
#include "company_settings_routes.h"
#include "credentials.h"
#include "demo_seed.h"
#include "json_body.h"
#include "record_store.h"
#include "resource_service.h"
#include "share_link_routes.h"
#include "whats_new_routes.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QLocale>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

namespace korvo::server {
namespace {
namespace korvo_server_impl {

const QString kApiPrefix = QStringLiteral("/api/v1");
const QString kControlPath = QStringLiteral("/__test/faults");
const QString kMailPath = QStringLiteral("/__test/mail");

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    default:
        return "OTHER";
    }
}

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 413:
        return "Content Too Large";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "Status";
    }
}

// The fixed HTTP date form the clients parse: "Tue, 15 Dec 2026 18:41:50 GMT".
QByteArray httpDate(const QDateTime &time)
{
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1();
}

// Only what the server decided to accept is replayed: a refusal or a passing failure must
// not stick to a key that the device will send again after the cause is mended.
bool keepsAnswer(int status)
{
    return status >= 200 && status < 300;
}

ApiResponse unauthenticated()
{
    ApiResponse refused = fail(401, QStringLiteral("Unauthenticated."));
    refused.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Bearer")));
    return refused;
}

} // namespace korvo_server_impl
} // namespace

using namespace korvo_server_impl;

KorvoServer::KorvoServer(ServerOptions options, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_options(std::move(options))
    , m_catalog(ResourceCatalog::standard())
{
    if (m_options.dataDir.isEmpty() || !QDir().mkpath(m_options.dataDir)) {
        throw std::runtime_error("cannot create the data folder " + m_options.dataDir.toStdString());
    }
    m_store = std::make_unique<RecordStore>(
        QDir(m_options.dataDir).filePath(QStringLiteral("korvo-server.sqlite")));
    m_resources = std::make_unique<ResourceService>(*m_store, m_catalog);
    m_mail = std::make_unique<MailOutbox>(QDir(m_options.dataDir).filePath(QStringLiteral("mail")));
    account_routes::addRoutes(m_routes, *m_store, *m_resources, *m_mail);
    company_settings_routes::addRoutes(m_routes, *m_store);
    // The invoice share link, before the generic collection routes.
    share_link_routes::addRoutes(
        m_routes, *m_store, [this] { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); });
    whats_new_routes::addRoutes(m_routes, m_options.dataDir);
    addApiRoutes(m_routes, *m_store, *m_resources);
    demo_seed::seed(*m_store, *m_resources, m_options.demoPassword, now());
}

KorvoServer::~KorvoServer() = default;

QDateTime KorvoServer::now() const
{
    return m_options.clock ? m_options.clock().toUTC() : QDateTime::currentDateTimeUtc();
}

quint16 KorvoServer::start()
{
    m_port = listen(QHostAddress::LocalHost, m_options.port);
    return m_port;
}

QString KorvoServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + kApiPrefix;
}

bool KorvoServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QElapsedTimer timer;
    timer.start();
    const QByteArray method = methodName(request.method());
    const QString fullPath = request.url().path(QUrl::FullyEncoded);
    const bool close = request.value("connection").toLower() == "close";
    const auto log = [&](const QString &what) {
        if (m_options.logRequests) {
            qDebug().noquote() << "KorvoServer:" << method << fullPath << what << timer.elapsed() << "ms";
        }
    };

    if (request.body().size() > m_options.maxBodyBytes) {
        send(socket, fail(413, QStringLiteral("The request body is too large.")), close);
        log(QStringLiteral("-> 413"));
        return true;
    }
    if (m_options.testControl && fullPath == kControlPath) {
        send(socket, handleControl(method, request.body()), close);
        return true;
    }
    if (m_options.testControl && fullPath == kMailPath) {
        send(socket, handleMailControl(method, request.body()), close);
        return true;
    }
    if (fullPath != kApiPrefix && !fullPath.startsWith(kApiPrefix + QLatin1Char('/'))) {
        send(socket, fail(404, QStringLiteral("Not found.")), close);
        return true;
    }

    ApiRequest api;
    api.method = method;
    api.path = fullPath.mid(kApiPrefix.size());
    api.query = request.query();
    api.headers = request.headers();
    api.now = now();
    api.rawBody = request.body();
    if (m_options.onRequest) {
        m_options.onRequest(api);
    }

    const std::optional<FaultRule> fault = m_faults.take(method, api.path);
    if (fault && fault->kind == FaultRule::Kind::DropBefore) {
        log(QStringLiteral("-> dropped (injected)"));
        socket->abort();
        return true;
    }
    if (fault && fault->kind == FaultRule::Kind::Status) {
        ApiResponse injected = fail(fault->status, QStringLiteral("Injected failure."));
        injected.headers = fault->headers;
        send(socket, injected, close);
        log(QStringLiteral("-> %1 (injected)").arg(fault->status));
        return true;
    }

    ApiResponse response;
    std::optional<form_decoder::Form> form;
    const QByteArray contentType = request.value("content-type");
    const QByteArray raw = request.body();
    QString refusal;
    try {
        // The caller is known before any body is decoded, so a stranger's form costs nothing.
        api.session = authenticate(api);
        if (contentType.toLower().startsWith("multipart/form-data")) {
            if (!api.session && !m_routes.anyPublic(api.path)) {
                response = unauthenticated();
            } else if (form = form_decoder::decode(contentType, raw, &refusal); !form) {
                response = fail(400, refusal);
            } else {
                api.body = form->fields;
                // Forms always arrive as POST; "_method" names the real one.
                if (method == "POST" && !form->methodOverride.isEmpty()) {
                    api.method = form->methodOverride.toLatin1();
                }
            }
        } else if (!raw.trimmed().isEmpty()) {
            if (auto body = json_body::read(raw, &refusal)) {
                api.body = std::move(*body);
            } else {
                response = fail(400, refusal);
            }
        }
        if (response.body.is_null()) {
            response = handleApi(api, form ? &*form : nullptr);
        }
    } catch (const std::exception &e) {
        m_store->rollback();
        qWarning().noquote() << "KorvoServer: internal error on" << method << api.path << "—" << e.what();
        response = fail(500, QStringLiteral("Internal server error."));
    }

    if (fault && fault->kind == FaultRule::Kind::DropAfterCommit) {
        // The write is committed but no answer leaves: the client cannot know the outcome.
        socket->abort();
        log(QStringLiteral("-> %1, connection dropped after commit (injected)").arg(response.status));
        return true;
    }
    if (fault && fault->kind == FaultRule::Kind::Delay) {
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(fault->delayMs, this, [this, guard, response, close]() {
            if (guard) {
                send(guard, response, close);
            }
        });
        log(QStringLiteral("-> %1, answer delayed %2 ms (injected)")
                .arg(response.status)
                .arg(fault->delayMs));
        return true;
    }
    send(socket, response, close);
    log(QStringLiteral("-> %1").arg(response.status));
    return true;
}

void KorvoServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    send(socket, fail(404, QStringLiteral("Not found.")), request.value("connection").toLower() == "close");
}

std::optional<Session> KorvoServer::authenticate(const ApiRequest &request) const
{
    const QByteArray authorization = request.header("Authorization");
    if (!authorization.startsWith("Bearer ")) {
        return std::nullopt;
    }
    const QByteArray token = authorization.mid(7).trimmed();
    return token.isEmpty() ? std::nullopt : m_store->session(credentials::sha256Hex(token));
}

QString KorvoServer::uploadDir() const
{
    return QDir(m_options.dataDir).filePath(QStringLiteral("uploads"));
}

ApiResponse KorvoServer::handleApi(ApiRequest &request, const form_decoder::Form *form)
{
    const RouteTable::Match match = m_routes.match(request.method, request.path);
    if (!match.handler) {
        return match.pathKnown ? fail(405, QStringLiteral("Method not allowed."))
                               : fail(404, QStringLiteral("Not found."));
    }
    request.params = match.params;
    if (match.access == RouteTable::Access::SignedIn && !request.session) {
        return unauthenticated();
    }
    if (request.method == "GET") {
        return (*match.handler)(request);
    }
    return runWrite(request, *match.handler, form);
}

// A write runs in one transaction together with keeping its answer, so a retry after a lost
// answer is replayed and never applied twice. Uploaded files are in place before the commit:
// a record never names a file that is missing.
ApiResponse KorvoServer::runWrite(
    ApiRequest &request, const RouteTable::Handler &handler, const form_decoder::Form *form)
{
    const QString key = QString::fromUtf8(request.header("Idempotency-Key")).trimmed();
    const bool keyed = !key.isEmpty() && request.session.has_value();
    if (keyed && key.size() > 255) {
        return invalid("Idempotency-Key", QStringLiteral("The key may hold at most 255 characters."));
    }
    if (keyed) {
        if (const auto kept = m_store->keptAnswer(request.session->companyId, request.session->device, key)) {
            ApiResponse replay { kept->status, kept->response, {} };
            replay.headers.append(qMakePair(QByteArray("Idempotent-Replayed"), QByteArray("true")));
            return replay;
        }
    }
    m_store->begin();
    ApiResponse response = handler(request);
    if (response.status >= 400) {
        if (response.keepWrites) {
            m_store->commit();
        } else {
            m_store->rollback();
        }
        return response;
    }
    if (keyed && keepsAnswer(response.status)) {
        m_store->keepAnswer(request.session->companyId, request.session->device, key,
            { response.status, response.body, QString::fromLatin1(request.method), request.path,
                request.now.toMSecsSinceEpoch() });
    }
    if (form && !form_decoder::save(*form, uploadDir())) {
        m_store->rollback();
        qWarning().noquote() << "KorvoServer: could not store the uploads of" << request.method
                             << request.path;
        return fail(500, QStringLiteral("The uploaded file could not be stored."));
    }
    try {
        m_store->commit();
    } catch (...) {
        if (form) {
            form_decoder::discard(*form, uploadDir());
        }
        throw;
    }
    return response;
}

ApiResponse KorvoServer::handleControl(const QByteArray &method, const QByteArray &raw)
{
    const Json body = json_body::read(raw).value_or(Json());
    if (method == "DELETE") {
        m_faults.clear();
        return ok(nullptr, QStringLiteral("Faults cleared."));
    }
    if (method != "POST") {
        return fail(405, QStringLiteral("Method not allowed."));
    }
    QString error;
    auto rule = FaultRule::fromJson(body, &error);
    if (!rule) {
        return fail(422, error);
    }
    m_faults.add(std::move(*rule));
    Json data = Json::object();
    data["rules"] = m_faults.size();
    return ok(std::move(data), QStringLiteral("Fault added."), 201);
}

// GET: the e-mails sent so far; DELETE: forget them; POST {"fail": true|false}: make sending
// fail or work again.
ApiResponse KorvoServer::handleMailControl(const QByteArray &method, const QByteArray &raw)
{
    if (method == "GET") {
        return ok(m_mail->toJson());
    }
    if (method == "DELETE") {
        m_mail->clear();
        return ok(nullptr, QStringLiteral("Mail cleared."));
    }
    const Json body = json_body::read(raw).value_or(Json());
    if (method != "POST" || !body.is_object() || !body.contains("fail") || !body["fail"].is_boolean()) {
        return fail(422, QStringLiteral("Expected {\"fail\": true|false}."));
    }
    m_mail->setFailing(body["fail"].get<bool>());
    return ok(nullptr, QStringLiteral("Mail sending set."));
}

QByteArray KorvoServer::render(const ApiResponse &response, bool close) const
{
    const QByteArray body
        = response.body.is_null() ? QByteArray() : QByteArray::fromStdString(response.body.dump());
    QByteArray out
        = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    out += "Date: " + httpDate(now()) + "\r\n";
    out += "Content-Type: application/json\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    for (const auto &header : response.headers) {
        out += header.first + ": " + header.second + "\r\n";
    }
    out += "\r\n" + body;
    return out;
}

void KorvoServer::send(QTcpSocket *socket, const ApiResponse &response, bool close)
{
    socket->write(render(response, close));
    if (close) {
        socket->disconnectFromHost();
    }
}

} // namespace korvo::server
