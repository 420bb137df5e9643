// 2,000 GETs through the API client (language, clock, speed, token, retry and failure mapping)
// against the same GETs on a bare QNetworkAccessManager, both to one loopback responder that
// answers at once, so that the figure is the client's own cost and not the server's.

#include "bench_support.h"
#include "core/network/api_client.h"
#include "core/network/delay.h"
#include "core/network/network_speed.h"
#include "core/network/server_clock.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using korvo::bench::runSync;

constexpr int kRequests = 2000;

// Answers every request head with the same small JSON answer on a kept-alive connection.
class Responder : public QObject {
public:
    Responder()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                auto pending = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [socket, pending] {
                    *pending += socket->readAll();
                    qsizetype end;
                    while ((end = pending->indexOf("\r\n\r\n")) >= 0) {
                        pending->remove(0, end + 4);
                        socket->write(kAnswer.data(), kAnswer.size());
                    }
                });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(m_server.serverPort()); }

private:
    static constexpr QByteArrayView kAnswer = "HTTP/1.1 200 OK\r\nDate: Tue, 15 Dec 2026 10:00:05 GMT\r\n"
                                              "Content-Type: application/json\r\nContent-Length: 26\r\n"
                                              "Connection: keep-alive\r\n\r\n{\"success\":true,\"data\":[]}";
    QTcpServer m_server;
};

struct Fixture {
    Responder responder;
    korvo::ServerClock clock;
    korvo::NetworkSpeed speed;
    std::unique_ptr<korvo::ApiClient> client;
    QNetworkAccessManager bare;

    Fixture()
    {
        korvo::ApiClientHooks hooks;
        hooks.token
            = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("bench-token"); };
        hooks.sessionExpired = []() -> QCoro::Task<void> { co_return; };
        hooks.language = [] { return QStringLiteral("fr"); };
        client = std::make_unique<korvo::ApiClient>(korvo::ApiClientOptions { QUrl(responder.base()), {} },
            std::move(hooks), clock, speed, std::make_shared<korvo::TimerDelay>());
    }
};

Fixture *fixture = nullptr;

void BM_ApiClientChain(benchmark::State &state)
{
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            const korvo::HttpAnswer answer = runSync(fixture->client->get(QStringLiteral("/units")));
            benchmark::DoNotOptimize(answer.body.size());
        }
    }
}

void BM_BareNetworkManager(benchmark::State &state)
{
    const QUrl url(fixture->responder.base() + QStringLiteral("/units"));
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            QNetworkRequest request(url);
            request.setRawHeader("Accept", "application/json");
            QNetworkReply *reply = fixture->bare.get(request);
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            if (!reply->isFinished()) {
                loop.exec();
            }
            benchmark::DoNotOptimize(reply->readAll().size());
            delete reply;
        }
    }
}

BENCHMARK(BM_BareNetworkManager)->Apply(korvo::bench::timed);
BENCHMARK(BM_ApiClientChain)->Apply(korvo::bench::timed);

} // namespace

int main(int argc, char **argv)
{
    std::unique_ptr<Fixture> owned;
    return korvo::bench::runComparison(argc, argv, "2,000 GETs through the API client / bare manager",
        "BM_ApiClientChain", "BM_BareNetworkManager", [&] {
            owned = std::make_unique<Fixture>();
            fixture = owned.get();
        });
}
