#pragma once

#include "korvo_server.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korvo::server::testing {

struct Reply {
    int status = 0; // 0 when no answer came (the connection was dropped)
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    Json body;
    QList<QNetworkReply::RawHeaderPair> headers;
    qint64 elapsedMs = 0;

    QByteArray header(const QByteArray &name) const;
    const Json &data() const { return body["data"]; }
};

// A server on 127.0.0.1 with a free port and a temporary state folder, a controllable clock,
// and a client that talks to it over real HTTP.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void startServer(ServerOptions options);

    // `extraHeaders` may override the default bearer token with an "Authorization" of its own.
    Reply call(const QByteArray &method, const QString &path, const Json &body = nullptr,
        const QList<QPair<QByteArray, QByteArray>> &extraHeaders = {});
    Reply callRaw(const QByteArray &method, const QString &path, const QByteArray &body,
        const QByteArray &contentType, const QList<QPair<QByteArray, QByteArray>> &extraHeaders = {});
    // Signs in as the demo administrator and keeps the token for later calls.
    QString signIn(const QString &device = QStringLiteral("device-a"));
    void advance(int seconds) { m_now = m_now.addSecs(seconds); }

    QDateTime m_now = QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::UTC);
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<KorvoServer> m_server;
    QNetworkAccessManager m_network;
    QString m_token;
};

} // namespace korvo::server::testing
