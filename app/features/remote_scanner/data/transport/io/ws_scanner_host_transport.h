#pragma once

#include "features/remote_scanner/data/models/scanner_host_event.h"

#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <qcoro/qcorotask.h>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace korvo {

class Delay;
class ScannerAuthorizer;

// One phone's connection: welcome, pairing or sign-in within 8 s, then barcodes.
class ScannerHostSession : public QObject {
    Q_OBJECT
public:
    static constexpr int kCloseBye = 1000;
    static constexpr int kCloseNoPong = 1001;
    static constexpr int kCloseHostStopping = 4001;
    static constexpr int kCloseRefused = 4401;
    static constexpr int kCloseRemoved = 4403;
    static constexpr int kCloseProtocol = 4426;

    struct Hooks {
        std::function<void(const ScannerHostEvent &)> publish;
        std::function<void(ScannerHostSession *)> finished;
    };

    ScannerHostSession(QWebSocket *socket, ScannerAuthorizer &authorizer, std::shared_ptr<Delay> delay,
        std::function<QDateTime()> now, Hooks hooks);
    ~ScannerHostSession() override;

    void start();
    void close(int code);
    // The host lets go: no more events, and the session ends itself once the phone is gone.
    void detach();

    bool isAuthenticated() const { return m_authenticated; }
    const std::optional<QString> &deviceId() const { return m_deviceId; }

private:
    QCoro::Task<void> authTimer();
    QCoro::Task<void> keepAlive();
    QCoro::Task<void> handle(QByteArray bytes);
    QCoro::Task<void> pair(nlohmann::ordered_json message);
    QCoro::Task<void> auth(nlohmann::ordered_json message);
    // Sends the host's decision on a pairing or sign-in to the phone.
    QCoro::Task<void> answer(QCoro::Task<ScannerAuthResult> decision, nlohmann::ordered_json message);
    void handleBarcode(const nlohmann::ordered_json &message);
    bool protocolMatches(const nlohmann::ordered_json &message);
    void accept(const nlohmann::ordered_json &message, std::optional<QString> deviceToken);
    void reject(const QString &code, int closeCode);
    void send(const nlohmann::ordered_json &message);
    void finish();

    QPointer<QWebSocket> m_socket;
    ScannerAuthorizer *m_authorizer;
    std::shared_ptr<Delay> m_delay;
    std::function<QDateTime()> m_now;
    Hooks m_hooks;
    std::optional<QString> m_deviceId;
    QString m_deviceName;
    bool m_authenticated = false;
    bool m_finished = false;
    bool m_pongSeen = true;
};

// The phones' WebSocket endpoint "/korvo-scanner". A small gate reads each request head first:
// only upgrades to that path reach the WebSocket server, everything else gets 404.
class WsScannerHostTransport : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxAwaitingSignIn = 16;
    static constexpr qsizetype kMaxRequestHead = 8 * 1024;

    WsScannerHostTransport(
        QHostAddress address, std::shared_ptr<Delay> delay, std::function<QDateTime()> now);
    ~WsScannerHostTransport() override;

    // Binds the preferred port, or a free one when it cannot; gives the bound port. Throws
    // std::runtime_error when no port can be bound.
    QCoro::Task<int> start(ScannerAuthorizer &authorizer, int preferredPort);
    // Every connection closes with 4001.
    QCoro::Task<void> stop();
    QCoro::Task<void> disconnectDevice(QString deviceId);

    std::optional<int> boundPort() const;
    QSet<QString> connectedDeviceIds() const;

Q_SIGNALS:
    void hostEvent(const korvo::ScannerHostEvent &event);

private:
    void onIncoming();
    void readHead(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const char *status);
    void onUpgraded();
    int awaitingSignIn();
    void forget(ScannerHostSession *session);

    QHostAddress m_address;
    std::shared_ptr<Delay> m_delay;
    std::function<QDateTime()> m_now;
    QTcpServer *m_gate = nullptr;
    QWebSocketServer *m_server = nullptr;
    ScannerAuthorizer *m_authorizer = nullptr;
    QList<ScannerHostSession *> m_sessions;
    QList<QPointer<QTcpSocket>> m_upgrading;
};

} // namespace korvo
