#pragma once

#include "fault_injector.h"
#include "form_decoder.h"
#include "mail_outbox.h"
#include "resource_catalog.h"
#include "route_table.h"

#include <QAbstractHttpServer>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class QTcpSocket;

namespace korvo::server {

class RecordStore;
class ResourceService;

struct ServerOptions {
    QString dataDir; // holds korvo-server.sqlite and uploads/
    quint16 port = 0; // 0 = any free port
    bool testControl = false; // enables "/__test/faults" and "/__test/mail"
    bool logRequests = true;
    QString demoPassword = QStringLiteral("korvo-demo");
    qint64 maxBodyBytes = 16 * 1024 * 1024; // a larger request body is answered 413
    std::function<QDateTime()> clock; // UTC now; the system clock when empty
    std::function<void(const ApiRequest &)> onRequest; // sees each API request as it arrived
};

// The loopback stand-in for the cloud API under "/api/v1". Listens on 127.0.0.1 only.
class KorvoServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    // Opens the state file and seeds the demo company when it is new; throws
    // std::runtime_error when the state cannot be opened.
    explicit KorvoServer(ServerOptions options, QObject *parent = nullptr);
    ~KorvoServer() override;

    // Starts listening; the port, or 0 when it could not listen.
    quint16 start();
    quint16 port() const { return m_port; }
    QString baseUrl() const;

    FaultInjector &faults() { return m_faults; }
    RecordStore &store() { return *m_store; }
    MailOutbox &mail() { return *m_mail; }
    const ServerOptions &options() const { return m_options; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    ApiResponse handleApi(ApiRequest &request, const form_decoder::Form *form);
    ApiResponse handleControl(const QByteArray &method, const QByteArray &raw);
    ApiResponse handleMailControl(const QByteArray &method, const QByteArray &raw);
    ApiResponse runWrite(
        ApiRequest &request, const RouteTable::Handler &handler, const form_decoder::Form *form);
    std::optional<Session> authenticate(const ApiRequest &request) const;
    QString uploadDir() const;
    QByteArray render(const ApiResponse &response, bool close) const;
    void send(QTcpSocket *socket, const ApiResponse &response, bool close);
    QDateTime now() const;

    ServerOptions m_options;
    std::unique_ptr<RecordStore> m_store;
    ResourceCatalog m_catalog;
    std::unique_ptr<ResourceService> m_resources;
    std::unique_ptr<MailOutbox> m_mail;
    RouteTable m_routes;
    FaultInjector m_faults;
    quint16 m_port = 0;
};

} // namespace korvo::server
