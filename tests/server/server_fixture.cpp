#include "server_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace korvo::server::testing {

QByteArray Reply::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            return h.second;
        }
    }
    return {};
}

void ServerTest::SetUp()
{
    ServerOptions options;
    options.testControl = true;
    startServer(std::move(options));
}

void ServerTest::startServer(ServerOptions options)
{
    m_server.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_dir->isValid());
    options.dataDir = m_dir->path();
    options.logRequests = qEnvironmentVariableIsSet("KORVO_SERVER_TEST_LOG");
    options.clock = [this]() { return m_now; };
    m_server = std::make_unique<KorvoServer>(std::move(options));
    ASSERT_NE(m_server->start(), 0);
    m_network.clearConnectionCache();
    m_token.clear();
}

Reply ServerTest::call(const QByteArray &method, const QString &path, const Json &body,
    const QList<QPair<QByteArray, QByteArray>> &extraHeaders)
{
    return callRaw(method, path, body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump()),
        "application/json", extraHeaders);
}

Reply ServerTest::callRaw(const QByteArray &method, const QString &path, const QByteArray &body,
    const QByteArray &contentType, const QList<QPair<QByteArray, QByteArray>> &extraHeaders)
{
    const QString base = path.startsWith(QLatin1String("/__test"))
        ? QStringLiteral("http://127.0.0.1:%1").arg(m_server->port())
        : m_server->baseUrl();
    QNetworkRequest request(QUrl(base + path));
    request.setRawHeader("Accept", "application/json");
    if (!body.isEmpty()) {
        request.setRawHeader("Content-Type", contentType);
    }
    if (!m_token.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + m_token.toLatin1());
    }
    for (const auto &h : extraHeaders) {
        request.setRawHeader(h.first, h.second);
    }
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *reply = m_network.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Reply out;
    out.elapsedMs = timer.elapsed();
    EXPECT_TRUE(reply->isFinished()) << "no answer within 10 s for " << path.toStdString();
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.error = reply->error();
    out.headers = reply->rawHeaderPairs();
    const QByteArray raw = reply->readAll();
    out.body = raw.isEmpty() ? Json() : Json::parse(raw.toStdString(), nullptr, false);
    reply->deleteLater();
    return out;
}

QString ServerTest::signIn(const QString &device)
{
    m_token.clear();
    const Reply r = call("POST", QStringLiteral("/auth/login"),
        { { "username", "admin" }, { "password", "korvo-demo" },
            { "device_fingerprint_hash", device.toStdString() } });
    EXPECT_EQ(r.status, 200);
    m_token = QString::fromStdString(r.data().value("token", std::string()));
    return m_token;
}

} // namespace korvo::server::testing
