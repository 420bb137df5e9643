#include "features/remote_scanner/data/transport/io/ws_scanner_host_transport.h"

#include "core/network/delay.h"
#include "core/utils/detached_task.h"
#include "core/utils/wire_dates.h"
#include "features/remote_scanner/data/transport/scanner_transport.h"

#include <QDebug>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <chrono>
#include <nlohmann/json.hpp>

namespace korvo {

namespace {
namespace ws_scanner_host_transport_cpp {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

const QString kPath = QStringLiteral("/korvo-scanner");
constexpr qint64 kMaxFrame = 64 * 1024;
constexpr auto kSignInLimit = 8s;
constexpr auto kKeepAlive = 5s;
constexpr int kGateLimitMs = 10'000;

// A key holding a value of another JSON type than the protocol gives it: the message is
// dropped there, without a reply.
struct WrongType { };

std::optional<QString> optionalText(const Json &message, const char *key)
{
    const auto it = message.find(key);
    if (it == message.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        throw WrongType {};
    }
    return QString::fromStdString(it->get<std::string>());
}

QString text(const Json &message, const char *key)
{
    return optionalText(message, key).value_or(QString());
}

Json echoed(const Json &message, const char *key)
{
    const auto it = message.find(key);
    return it == message.end() ? Json(nullptr) : *it;
}

} // namespace ws_scanner_host_transport_cpp
} // namespace

namespace wsh = ws_scanner_host_transport_cpp;

// ---- one connection ----

ScannerHostSession::ScannerHostSession(QWebSocket *socket, ScannerAuthorizer &authorizer,
    std::shared_ptr<Delay> delay, std::function<QDateTime()> now, Hooks hooks)
    : m_socket(socket)
    , m_authorizer(&authorizer)
    , m_delay(std::move(delay))
    , m_now(std::move(now))
    , m_hooks(std::move(hooks))
{
    socket->setParent(this);
}

ScannerHostSession::~ScannerHostSession() = default;

void ScannerHostSession::start()
{
    // Strangers are bounded: a frame or message over 64 KiB closes the connection with 1009.
    m_socket->setMaxAllowedIncomingFrameSize(wsh::kMaxFrame);
    m_socket->setMaxAllowedIncomingMessageSize(wsh::kMaxFrame);
    connect(m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &message) {
        startDetached(handle(message.toUtf8()), QStringLiteral("ScannerHostSession"));
    });
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &message) {
        startDetached(handle(message), QStringLiteral("ScannerHostSession"));
    });
    connect(m_socket, &QWebSocket::pong, this, [this] { m_pongSeen = true; });
    connect(m_socket, &QWebSocket::disconnected, this, &ScannerHostSession::finish);

    wsh::Json welcome = wsh::Json::object();
    welcome["type"] = "welcome";
    welcome["protocol"] = 1;
    welcome["desktop_id"] = m_authorizer->desktopId().toStdString();
    welcome["desktop_name"] = m_authorizer->desktopName().toStdString();
    send(welcome);
    startDetached(authTimer(), QStringLiteral("ScannerHostSession"));
    startDetached(keepAlive(), QStringLiteral("ScannerHostSession"));
}

void ScannerHostSession::close(int code)
{
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->close(QWebSocketProtocol::CloseCode(code));
    }
}

void ScannerHostSession::detach()
{
    m_hooks = {};
    setParent(nullptr);
    if (!m_socket || m_socket->state() == QAbstractSocket::UnconnectedState) {
        deleteLater();
        return;
    }
    // The close frame gets its chance to reach the phone; a phone that never answers is cut.
    connect(m_socket, &QWebSocket::disconnected, this, &QObject::deleteLater);
    QTimer::singleShot(2000, this, &QObject::deleteLater);
}

QCoro::Task<void> ScannerHostSession::authTimer()
{
    QPointer<ScannerHostSession> self(this);
    auto wait = m_delay->waitWhile(wsh::kSignInLimit, *this);
    co_await std::move(wait);
    if (self && !m_finished && !m_authenticated) {
        reject(QStringLiteral("unauthorized"), kCloseRefused);
    }
}

QCoro::Task<void> ScannerHostSession::keepAlive()
{
    QPointer<ScannerHostSession> self(this);
    while (true) {
        auto wait = m_delay->waitWhile(wsh::kKeepAlive, *this);
        co_await std::move(wait);
        if (!self || m_finished || !m_socket) {
            co_return;
        }
        if (!m_pongSeen) {
            close(kCloseNoPong);
            co_return;
        }
        m_pongSeen = false;
        m_socket->ping();
    }
}

QCoro::Task<void> ScannerHostSession::handle(QByteArray bytes)
{
    wsh::Json message;
    try {
        // The parser refuses ill-formed UTF-8, so a frame of bytes is read as strict UTF-8.
        message = wsh::Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const wsh::Json::exception &) {
        message = nullptr;
    }
    if (!message.is_object()) {
        wsh::Json error = wsh::Json::object();
        error["type"] = "error";
        error["code"] = "malformed";
        send(error);
        co_return;
    }
    try {
        const QString type = wsh::text(message, "type");
        if (type == u"pair") {
            auto task = pair(std::move(message));
            co_await std::move(task);
        } else if (type == u"auth") {
            auto task = auth(std::move(message));
            co_await std::move(task);
        } else if (type == u"barcode") {
            handleBarcode(message);
        } else if (type == u"ping") {
            wsh::Json pong = wsh::Json::object();
            pong["type"] = "pong";
            pong["seq"] = wsh::echoed(message, "seq");
            pong["sent_at"] = wsh::echoed(message, "sent_at");
            send(pong);
        } else if (type == u"bye") {
            close(kCloseBye);
        } else {
            wsh::Json error = wsh::Json::object();
            error["type"] = "error";
            error["code"] = "malformed";
            send(error);
        }
    } catch (const wsh::WrongType &) {
    }
}

bool ScannerHostSession::protocolMatches(const wsh::Json &message)
{
    const auto it = message.find("v");
    if (it != message.end() && !it->is_null()) {
        if (!it->is_number()) {
            throw wsh::WrongType {};
        }
        if (static_cast<long long>(it->get<double>()) != 1) {
            reject(QStringLiteral("protocol_mismatch"), kCloseProtocol);
            return false;
        }
    }
    return true;
}

QCoro::Task<void> ScannerHostSession::pair(wsh::Json message)
{
    if (!protocolMatches(message)) {
        co_return;
    }
    ScannerPairingRequest request;
    request.sessionId = wsh::text(message, "session_id");
    request.pairToken = wsh::text(message, "pair_token");
    request.deviceId = wsh::text(message, "device_id");
    request.deviceName = wsh::text(message, "device_name");
    request.deviceModel = wsh::text(message, "device_model");
    request.platform = wsh::text(message, "platform");
    auto decision = m_authorizer->authorizePairing(std::move(request));
    auto task = answer(std::move(decision), std::move(message));
    co_await std::move(task);
}

QCoro::Task<void> ScannerHostSession::auth(wsh::Json message)
{
    if (!protocolMatches(message)) {
        co_return;
    }
    ScannerAuthRequest request;
    request.deviceId = wsh::text(message, "device_id");
    request.deviceToken = wsh::text(message, "device_token");
    request.deviceName = wsh::text(message, "device_name");
    request.deviceModel = wsh::text(message, "device_model");
    auto decision = m_authorizer->authorizeSession(std::move(request));
    auto task = answer(std::move(decision), std::move(message));
    co_await std::move(task);
}

QCoro::Task<void> ScannerHostSession::answer(QCoro::Task<ScannerAuthResult> decision, wsh::Json message)
{
    QPointer<ScannerHostSession> self(this);
    const ScannerAuthResult result = co_await std::move(decision);
    if (!self || m_finished) {
        co_return;
    }
    if (result.ok) {
        accept(message, result.deviceToken);
    } else {
        reject(result.error, kCloseRefused);
    }
}

void ScannerHostSession::handleBarcode(const wsh::Json &message)
{
    if (!m_authenticated) {
        reject(QStringLiteral("unauthorized"), kCloseRefused);
        return;
    }
    const QString code = wsh::text(message, "barcode").trimmed();
    if (code.isEmpty()) {
        wsh::Json error = wsh::Json::object();
        error["type"] = "error";
        error["code"] = "malformed";
        send(error);
        return;
    }
    const std::optional<QString> stamp = wsh::optionalText(message, "timestamp");
    const std::optional<QString> format = wsh::optionalText(message, "format");
    const auto seq = message.find("seq");
    if (seq != message.end() && !seq->is_null() && !seq->is_number()) {
        throw wsh::WrongType {};
    }
    ScannedBarcode barcode;
    barcode.code = code;
    barcode.deviceId = m_deviceId.value_or(QString());
    barcode.deviceName = m_deviceName;
    std::optional<QDateTime> parsed = stamp ? wire_dates::parseWireInstantText(*stamp) : std::nullopt;
    barcode.timestamp = parsed.value_or(m_now());
    barcode.format = format;
    // The acknowledgement confirms receipt only; it goes out before any screen sees the code.
    wsh::Json ack = wsh::Json::object();
    ack["type"] = "ack";
    ack["seq"] = wsh::echoed(message, "seq");
    ack["sent_at"] = wsh::echoed(message, "sent_at");
    ack["status"] = "ok";
    send(ack);
    if (m_hooks.publish) {
        m_hooks.publish(ScannerBarcodeReceived { barcode });
    }
}

void ScannerHostSession::accept(const wsh::Json &message, std::optional<QString> deviceToken)
{
    m_authenticated = true;
    m_deviceId = wsh::text(message, "device_id");
    m_deviceName = wsh::text(message, "device_name");
    wsh::Json reply = wsh::Json::object();
    reply["type"] = wsh::text(message, "type") == u"pair" ? "paired" : "authenticated";
    reply["desktop_id"] = m_authorizer->desktopId().toStdString();
    reply["desktop_name"] = m_authorizer->desktopName().toStdString();
    if (deviceToken) {
        reply["device_token"] = deviceToken->toStdString();
    }
    send(reply);
    if (m_hooks.publish) {
        m_hooks.publish(ScannerDeviceConnected { *m_deviceId });
    }
}

void ScannerHostSession::reject(const QString &code, int closeCode)
{
    wsh::Json error = wsh::Json::object();
    error["type"] = "error";
    error["code"] = code.toStdString();
    send(error);
    close(closeCode);
}

void ScannerHostSession::send(const wsh::Json &message)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    try {
        m_socket->sendTextMessage(QString::fromStdString(message.dump()));
    } catch (const std::exception &) {
        // A reply that cannot be encoded is not sent; the phone times out on its own.
    }
}

void ScannerHostSession::finish()
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    if (m_authenticated && m_deviceId && !m_deviceId->isEmpty() && m_hooks.publish) {
        m_hooks.publish(ScannerDeviceDisconnected {});
    }
    if (m_hooks.finished) {
        m_hooks.finished(this);
    }
}

// ---- the host ----

WsScannerHostTransport::WsScannerHostTransport(
    QHostAddress address, std::shared_ptr<Delay> delay, std::function<QDateTime()> now)
    : m_address(std::move(address))
    , m_delay(std::move(delay))
    , m_now(std::move(now))
{
}

WsScannerHostTransport::~WsScannerHostTransport()
{
    for (ScannerHostSession *session : std::as_const(m_sessions)) {
        session->detach();
        session->close(ScannerHostSession::kCloseHostStopping);
    }
}

QCoro::Task<int> WsScannerHostTransport::start(ScannerAuthorizer &authorizer, int preferredPort)
{
    if (m_gate && m_gate->isListening()) {
        co_return int(m_gate->serverPort());
    }
    m_authorizer = &authorizer;
    auto *gate = new QTcpServer(this);
    if (!gate->listen(m_address, quint16(preferredPort)) && !gate->listen(m_address, 0)) {
        const QString error = gate->errorString();
        delete gate;
        m_authorizer = nullptr;
        throw std::runtime_error("WsScannerHostTransport: cannot listen: " + error.toStdString());
    }
    m_gate = gate;
    m_server = new QWebSocketServer(QStringLiteral("Korvo"), QWebSocketServer::NonSecureMode, this);
    connect(m_server, &QWebSocketServer::newConnection, this, &WsScannerHostTransport::onUpgraded);
    connect(
        m_server, &QWebSocketServer::serverError, this, [this] { Q_EMIT hostEvent(ScannerHostFailure {}); });
    connect(m_gate, &QTcpServer::acceptError, this, [this] { Q_EMIT hostEvent(ScannerHostFailure {}); });
    connect(m_gate, &QTcpServer::newConnection, this, &WsScannerHostTransport::onIncoming);
    const int port = int(m_gate->serverPort());
    qDebug().noquote() << "[remote_scanner] host listening on port" << port;
    co_return port;
}

QCoro::Task<void> WsScannerHostTransport::stop()
{
    const QList<ScannerHostSession *> sessions = m_sessions;
    m_sessions.clear();
    for (ScannerHostSession *session : sessions) {
        session->detach();
        session->close(ScannerHostSession::kCloseHostStopping);
    }
    if (m_gate) {
        m_gate->close();
        m_gate->deleteLater();
        m_gate = nullptr;
    }
    if (m_server) {
        m_server->deleteLater();
        m_server = nullptr;
    }
    m_upgrading.clear();
    m_authorizer = nullptr;
    co_return;
}

QCoro::Task<void> WsScannerHostTransport::disconnectDevice(QString deviceId)
{
    const QList<ScannerHostSession *> sessions = m_sessions;
    for (ScannerHostSession *session : sessions) {
        if (session->deviceId() == deviceId) {
            m_sessions.removeAll(session);
            session->close(ScannerHostSession::kCloseRemoved);
        }
    }
    co_return;
}

std::optional<int> WsScannerHostTransport::boundPort() const
{
    if (!m_gate || !m_gate->isListening()) {
        return std::nullopt;
    }
    return int(m_gate->serverPort());
}

QSet<QString> WsScannerHostTransport::connectedDeviceIds() const
{
    QSet<QString> ids;
    for (const ScannerHostSession *session : m_sessions) {
        if (session->isAuthenticated() && session->deviceId() && !session->deviceId()->isEmpty()) {
            ids.insert(*session->deviceId());
        }
    }
    return ids;
}

void WsScannerHostTransport::onIncoming()
{
    while (m_gate && m_gate->hasPendingConnections()) {
        QTcpSocket *socket = m_gate->nextPendingConnection();
        socket->setParent(this);
        auto *limit = new QTimer(socket);
        limit->setObjectName(QStringLiteral("gate"));
        limit->setSingleShot(true);
        connect(limit, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        limit->start(wsh::kGateLimitMs);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0) {
            readHead(socket);
        }
    }
}

void WsScannerHostTransport::readHead(QTcpSocket *socket)
{
    // Only peeked: the WebSocket server reads the same head again for the handshake.
    const QByteArray head = socket->peek(kMaxRequestHead + 4);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head.size() > kMaxRequestHead) {
            respond(socket, "431 Request Header Fields Too Large");
        }
        return;
    }
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    delete socket->findChild<QTimer *>(QStringLiteral("gate"), Qt::FindDirectChildrenOnly);

    const QList<QByteArray> lines = head.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QByteArray target = requestLine.value(1);
    const qsizetype query = target.indexOf('?');
    const QByteArray path = query < 0 ? target : target.left(query);
    bool upgradeWebSocket = false;
    bool connectionUpgrade = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            continue;
        }
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed().toLower();
        if (name == "upgrade") {
            upgradeWebSocket = value.contains("websocket");
        } else if (name == "connection") {
            connectionUpgrade = value.contains("upgrade");
        }
    }
    const bool isUpgrade = requestLine.value(0) == "GET" && upgradeWebSocket && connectionUpgrade;
    if (QString::fromLatin1(path) != wsh::kPath || !isUpgrade) {
        respond(socket, "404 Not Found");
        return;
    }
    if (!m_authorizer || awaitingSignIn() >= kMaxAwaitingSignIn) {
        respond(socket, "503 Service Unavailable");
        return;
    }
    disconnect(socket, &QTcpSocket::disconnected, socket, nullptr);
    m_upgrading.append(socket);
    m_server->handleConnection(socket);
}

void WsScannerHostTransport::respond(QTcpSocket *socket, const char *status)
{
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    socket->write(QByteArray("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

void WsScannerHostTransport::onUpgraded()
{
    while (m_server && m_server->hasPendingConnections()) {
        QWebSocket *socket = m_server->nextPendingConnection();
        m_upgrading.removeAll(nullptr);
        if (!m_upgrading.isEmpty()) {
            m_upgrading.removeFirst();
        }
        if (!m_authorizer) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ScannerHostSession::Hooks hooks;
        hooks.publish = [this](const ScannerHostEvent &event) { Q_EMIT hostEvent(event); };
        hooks.finished = [this](ScannerHostSession *session) { forget(session); };
        auto *session = new ScannerHostSession(socket, *m_authorizer, m_delay, m_now, std::move(hooks));
        session->setParent(this);
        m_sessions.append(session);
        session->start();
    }
}

int WsScannerHostTransport::awaitingSignIn()
{
    m_upgrading.removeAll(nullptr);
    int count = int(m_upgrading.size());
    for (const ScannerHostSession *session : std::as_const(m_sessions)) {
        if (!session->isAuthenticated()) {
            ++count;
        }
    }
    return count;
}

void WsScannerHostTransport::forget(ScannerHostSession *session)
{
    m_sessions.removeAll(session);
    session->deleteLater();
}

} // namespace korvo
