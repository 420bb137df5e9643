#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace korvo::connectivity {
class OneShotTimers;
}

namespace korvo {

inline constexpr quint16 kCustomerDisplayPort = 47655;
inline constexpr auto kCustomerDisplayPath = "/korvo-display";

// The till's end of the display link: sends whole snapshots to every display connected and
// keeps the last one for displays that join later.
class CustomerDisplayHost {
public:
    virtual ~CustomerDisplayHost();
    // Binds when not bound yet and answers the port listened on.
    virtual QCoro::Task<int> start(int port) = 0;
    virtual void publish(const QString &message) = 0;
    virtual int clientCount() const = 0;
    virtual bool isRunning() const = 0;
    virtual QCoro::Task<void> stop() = 0;
};

// The loopback host. Only 127.0.0.1 is bound, and only an upgrade at the display path is
// answered; anything else gets 404.
class LoopbackDisplayHost : public QObject, public CustomerDisplayHost {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPingInterval { 5000 };
    // A request head longer than this is no display.
    static constexpr qsizetype kMaxRequestHead = 8192;

    explicit LoopbackDisplayHost(QObject *parent = nullptr);
    ~LoopbackDisplayHost() override;

    QCoro::Task<int> start(int port) override;
    void publish(const QString &message) override;
    int clientCount() const override { return static_cast<int>(m_clients.size()); }
    bool isRunning() const override;
    QCoro::Task<void> stop() override;

Q_SIGNALS:
    void clientsChanged(int count);

private:
    void onPending();
    void readHead(QTcpSocket *socket);
    void accept(QWebSocket *client);
    void forget(QWebSocket *client);
    void ping();

    std::unique_ptr<QTcpServer> m_server;
    std::unique_ptr<QWebSocketServer> m_upgrader;
    std::vector<QPointer<QWebSocket>> m_clients;
    QString m_last;
    bool m_hasLast = false;
    QObject *m_pinger = nullptr;
};

// The display's end: connects to the host on the loopback address, keeps trying every 2 s,
// hands every text frame on and gives up once the host has been out of reach for longer than
// the host-gone time.
class CustomerDisplayConnection : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kRetryInterval { 2000 };
    static constexpr std::chrono::milliseconds kConnectTimeout { 3000 };

    struct Clock {
        std::shared_ptr<connectivity::OneShotTimers> timers;
        // Milliseconds on any steady scale.
        std::function<qint64()> now;
    };

    // Real timers and a steady clock when none is given.
    explicit CustomerDisplayConnection(Clock clock = {}, QObject *parent = nullptr);
    ~CustomerDisplayConnection() override;

    void start(std::chrono::milliseconds hostGone, std::function<void()> onHostGone, int port);
    void dispose();
    bool isConnected() const { return m_socket != nullptr; }
    // An attempt is under way.
    bool isAttempting() const { return m_attempting; }

Q_SIGNALS:
    void message(const QString &text);
    void connectedChanged(bool connected);

private:
    void scheduleRetry();
    void attempt();
    void attemptFailed(QWebSocket *socket);
    void dropped(QWebSocket *socket);

    Clock m_clock;
    QString m_url;
    std::chrono::milliseconds m_hostGone { 10000 };
    std::function<void()> m_onHostGone;
    qint64 m_lastContact = 0;
    QWebSocket *m_socket = nullptr;
    QWebSocket *m_pending = nullptr;
    std::unique_ptr<QObject> m_retry;
    std::unique_ptr<QObject> m_timeout;
    bool m_attempting = false;
    bool m_disposed = false;
};

} // namespace korvo
