#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <vector>

namespace korvo::test {

// A receipt printer on 127.0.0.1: records every byte it receives, over every connection, in
// order, and every separate read (a write that arrives in pieces is one job only by content).
class FakeNetworkPrinter : public QObject {
public:
    FakeNetworkPrinter()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                m_sockets.push_back(socket);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    const QByteArray chunk = socket->readAll();
                    m_bytes += chunk;
                    if (m_closeAfter > 0 && m_bytes.size() >= m_closeAfter) {
                        m_closeAfter = 0;
                        socket->abort();
                    }
                });
            }
        });
    }

    ~FakeNetworkPrinter() override
    {
        // The sockets go with the server, after the recorded bytes: nothing may record then.
        m_server.disconnect(this);
        for (QTcpSocket *socket : m_sockets) {
            socket->disconnect(this);
        }
    }

    int port() const { return m_server.serverPort(); }
    const QByteArray &bytes() const { return m_bytes; }
    int connections() const { return m_connections; }
    void clear() { m_bytes.clear(); }
    // Drops the connection once this many bytes have come in, as a printer that lost power.
    void closeAfter(qsizetype count) { m_closeAfter = count; }
    // Stops accepting and drops every open connection.
    void shutDown()
    {
        m_server.close();
        for (QTcpSocket *socket : m_sockets) {
            socket->abort();
        }
    }

private:
    QTcpServer m_server;
    std::vector<QTcpSocket *> m_sockets;
    QByteArray m_bytes;
    int m_connections = 0;
    qsizetype m_closeAfter = 0;
};

} // namespace korvo::test
