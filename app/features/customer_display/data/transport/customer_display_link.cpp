#include "features/customer_display/data/transport/customer_display_link.h"

#include "core/connectivity/one_shot_timers.h"

#include <QDebug>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace korvo {

namespace {
namespace customer_display_link_cpp {

const QByteArray kNotFound
    = QByteArrayLiteral("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");

// Whether a complete request head asks for the display socket.
bool isDisplayUpgrade(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty())
        return false;
    const QList<QByteArray> request = lines.front().trimmed().split(' ');
    if (request.size() != 3 || request[0] != "GET")
        return false;
    if (request[1] != kCustomerDisplayPath)
        return false;
    bool upgrade = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        if (line.left(colon).trimmed().toLower() == "upgrade"
            && line.mid(colon + 1).trimmed().toLower().contains("websocket"))
            upgrade = true;
    }
    return upgrade;
}

qint64 steadyNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace customer_display_link_cpp
} // namespace

CustomerDisplayHost::~CustomerDisplayHost() = default;

LoopbackDisplayHost::LoopbackDisplayHost(QObject *parent)
    : QObject(parent)
{
}

LoopbackDisplayHost::~LoopbackDisplayHost()
{
    for (const QPointer<QWebSocket> &client : m_clients) {
        if (client)
            client->abort();
    }
}

bool LoopbackDisplayHost::isRunning() const
{
    return m_server && m_server->isListening();
}

QCoro::Task<int> LoopbackDisplayHost::start(int port)
{
    if (isRunning())
        co_return m_server->serverPort();
    auto server = std::make_unique<QTcpServer>();
    if (!server->listen(QHostAddress::LocalHost, static_cast<quint16>(port))) {
        // Taken by another program (or an earlier till): any free port will do, since the
        // display is told the port on its command line.
        if (!server->listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error(server->errorString().toStdString());
    }
    connect(server.get(), &QTcpServer::newConnection, this, &LoopbackDisplayHost::onPending);
    connect(server.get(), &QTcpServer::acceptError, this, [](QAbstractSocket::SocketError error) {
        qDebug().noquote() << QStringLiteral("[customer_display] host error: ") << error;
    });
    m_upgrader = std::make_unique<QWebSocketServer>(
        QStringLiteral("korvo-display"), QWebSocketServer::NonSecureMode);
    connect(m_upgrader.get(), &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket *client = m_upgrader->nextPendingConnection())
            accept(client);
    });
    connect(m_upgrader.get(), &QWebSocketServer::serverError, this, [](QWebSocketProtocol::CloseCode code) {
        qDebug().noquote() << QStringLiteral("[customer_display] upgrade failed: ") << code;
    });
    m_server = std::move(server);
    auto *pinger = new QTimer(this);
    pinger->setInterval(kPingInterval);
    connect(pinger, &QTimer::timeout, this, &LoopbackDisplayHost::ping);
    pinger->start();
    m_pinger = pinger;
    co_return m_server->serverPort();
}

void LoopbackDisplayHost::onPending()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackDisplayHost::readHead(QTcpSocket *socket)
{
    // Peeked, not read: the upgrade reads the same bytes again.
    const QByteArray seen = socket->peek(kMaxRequestHead + 1);
    const qsizetype end = seen.indexOf("\r\n\r\n");
    if (end < 0 && seen.size() <= kMaxRequestHead)
        return;
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    if (end >= 0 && m_upgrader && customer_display_link_cpp::isDisplayUpgrade(seen.left(end))) {
        socket->disconnect(this);
        disconnect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        m_upgrader->handleConnection(socket);
        // The handshake is already waiting; the upgrade only looks when told bytes arrived.
        QMetaObject::invokeMethod(
            socket, [socket] { Q_EMIT socket->readyRead(); }, Qt::QueuedConnection);
        return;
    }
    socket->readAll();
    socket->write(customer_display_link_cpp::kNotFound);
    socket->disconnectFromHost();
}

void LoopbackDisplayHost::accept(QWebSocket *client)
{
    client->setParent(this);
    m_clients.emplace_back(client);
    // Frames from a display are not part of the link.
    connect(client, &QWebSocket::disconnected, this, [this, client] { forget(client); });
    connect(client, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
        [this, client] { forget(client); });
    if (m_hasLast)
        client->sendTextMessage(m_last);
    Q_EMIT clientsChanged(clientCount());
}

void LoopbackDisplayHost::forget(QWebSocket *client)
{
    const auto it = std::find(m_clients.begin(), m_clients.end(), client);
    if (it == m_clients.end())
        return;
    m_clients.erase(it);
    client->deleteLater();
    Q_EMIT clientsChanged(clientCount());
}

void LoopbackDisplayHost::ping()
{
    for (const QPointer<QWebSocket> &client : std::vector(m_clients)) {
        if (client)
            client->ping();
    }
}

void LoopbackDisplayHost::publish(const QString &message)
{
    m_last = message;
    m_hasLast = true;
    // A copy: a failed send takes its client out of the set.
    for (const QPointer<QWebSocket> &client : std::vector(m_clients)) {
        if (!client || client->state() != QAbstractSocket::ConnectedState) {
            if (client)
                forget(client);
            continue;
        }
        client->sendTextMessage(message);
    }
}

QCoro::Task<void> LoopbackDisplayHost::stop()
{
    const std::vector<QPointer<QWebSocket>> clients = std::move(m_clients);
    m_clients.clear();
    for (const QPointer<QWebSocket> &client : clients) {
        if (!client)
            continue;
        client->disconnect(this);
        client->close(QWebSocketProtocol::CloseCodeGoingAway);
        client->deleteLater();
    }
    if (m_pinger) {
        delete m_pinger;
        m_pinger = nullptr;
    }
    if (m_server)
        m_server->close();
    m_server.reset();
    m_upgrader.reset();
    if (!clients.empty())
        Q_EMIT clientsChanged(0);
    co_return;
}

CustomerDisplayConnection::CustomerDisplayConnection(Clock clock, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
    if (!m_clock.timers)
        m_clock.timers = std::make_shared<connectivity::QtOneShotTimers>();
    if (!m_clock.now)
        m_clock.now = &customer_display_link_cpp::steadyNow;
    // The host-gone time counts from creation until the host is first reached.
    m_lastContact = m_clock.now();
}

CustomerDisplayConnection::~CustomerDisplayConnection()
{
    dispose();
}

void CustomerDisplayConnection::start(
    std::chrono::milliseconds hostGone, std::function<void()> onHostGone, int port)
{
    if (m_disposed)
        return;
    m_url = QStringLiteral("ws://127.0.0.1:") + QString::number(port)
        + QString::fromLatin1(kCustomerDisplayPath);
    m_hostGone = hostGone;
    m_onHostGone = std::move(onHostGone);
    attempt();
    scheduleRetry();
}

void CustomerDisplayConnection::scheduleRetry()
{
    m_retry = m_clock.timers->start(kRetryInterval, [this] {
        scheduleRetry();
        attempt();
    });
}

void CustomerDisplayConnection::attempt()
{
    if (m_disposed || m_socket || m_attempting)
        return;
    m_attempting = true;
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_pending = socket;
    connect(socket, &QWebSocket::connected, this, [this, socket] {
        if (socket != m_pending)
            return;
        m_pending = nullptr;
        m_timeout.reset();
        m_attempting = false;
        m_socket = socket;
        m_lastContact = m_clock.now();
        Q_EMIT connectedChanged(true);
    });
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString &text) {
        if (socket == m_socket)
            Q_EMIT message(text);
    });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (socket == m_socket)
            dropped(socket);
        else if (socket == m_pending)
            attemptFailed(socket);
    });
    connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, socket] {
        if (socket == m_socket)
            dropped(socket);
        else if (socket == m_pending)
            attemptFailed(socket);
    });
    m_timeout = m_clock.timers->start(kConnectTimeout, [this, socket] {
        if (socket == m_pending)
            attemptFailed(socket);
    });
    socket->open(QUrl(m_url));
}

void CustomerDisplayConnection::attemptFailed(QWebSocket *socket)
{
    m_pending = nullptr;
    m_attempting = false;
    m_timeout.reset();
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (m_disposed)
        return;
    if (m_clock.now() - m_lastContact > m_hostGone.count() && m_onHostGone)
        m_onHostGone();
}

void CustomerDisplayConnection::dropped(QWebSocket *socket)
{
    m_socket = nullptr;
    socket->disconnect(this);
    socket->deleteLater();
    m_lastContact = m_clock.now();
    Q_EMIT connectedChanged(false);
}

void CustomerDisplayConnection::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_retry.reset();
    m_timeout.reset();
    for (QWebSocket *socket : { m_socket, m_pending }) {
        if (!socket)
            continue;
        socket->disconnect(this);
        socket->close();
        socket->deleteLater();
    }
    m_socket = nullptr;
    m_pending = nullptr;
    m_attempting = false;
}

} // namespace korvo
