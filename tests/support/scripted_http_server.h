#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>
#include <functional>

class QTcpSocket;

namespace korvo::test {

// A loopback HTTP server whose answers a test writes byte by byte, for what a real server does
// not do on demand: lie about a length, stream without one, stall half-way.
class ScriptedHttpServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray target;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray header(QByteArrayView name) const;
    };
    // Called once the request head has arrived; writes the answer (or nothing) on `socket`.
    using Script = std::function<void(QTcpSocket &socket, const Request &request)>;

    explicit ScriptedHttpServer(Script script);

    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString &path) const;
    const QList<Request> &requests() const { return m_requests; }
    // Bytes written to all clients so far.
    qint64 bytesWritten() const { return m_bytesWritten; }

    // "HTTP/1.1 <status> X" and the given header lines, then the blank line.
    static QByteArray head(int status, const QList<QPair<QByteArray, QByteArray>> &headers = {});

private:
    void accept();

    Script m_script;
    QTcpServer m_server;
    QList<Request> m_requests;
    qint64 m_bytesWritten = 0;
};

} // namespace korvo::test
