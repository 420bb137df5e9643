#include "core/network/capped_download.h"
#include "support/async.h"
#include "support/manual_delay.h"
#include "support/scripted_http_server.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace capped_download_test {

using namespace std::chrono_literals;
using test::ScriptedHttpServer;

constexpr qint64 kCap = 10 * 1024 * 1024;

QByteArray lengthHeader(qint64 n)
{
    return QByteArray::number(n);
}

class CappedDownloadTest : public ::testing::Test {
protected:
    std::optional<QByteArray> download(ScriptedHttpServer &server)
    {
        return test::await(downloadCapped(network, server.url(QStringLiteral("/img/a.png")), delay));
    }

    QNetworkAccessManager network;
    std::shared_ptr<test::ManualDelay> delay = [] {
        auto d = std::make_shared<test::ManualDelay>();
        d->holds = true;
        return d;
    }();
};

TEST_F(CappedDownloadTest, ExactlyTheCapIsKept)
{
    const QByteArray body(kCap, 'x');
    ScriptedHttpServer server([&](QTcpSocket &socket, const auto &) {
        socket.write(ScriptedHttpServer::head(200, { { "Content-Length", lengthHeader(kCap) } }) + body);
    });
    const auto bytes = download(server);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), kCap);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].header("Authorization").isEmpty());
    EXPECT_EQ(delay->waits(), (std::vector<std::chrono::milliseconds> { 45000ms }));
}

TEST_F(CappedDownloadTest, DeclaredLengthOverTheCapIsRefusedWithoutReadingTheBody)
{
    // The head alone: a client that waited for the body would stall until its time-out.
    ScriptedHttpServer server([](QTcpSocket &socket, const auto &) {
        socket.write(ScriptedHttpServer::head(200, { { "Content-Length", lengthHeader(kCap + 1) } }));
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(download(server), std::nullopt);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(CappedDownloadTest, UndeclaredStreamOverTheCapIsAbandoned)
{
    ScriptedHttpServer server([](QTcpSocket &socket, const auto &) {
        socket.write(ScriptedHttpServer::head(200, { { "Connection", "close" } }));
        socket.write(QByteArray(11 * 1024 * 1024, 'x'));
        // No end of the stream: only the client's cap ends it.
    });
    EXPECT_EQ(download(server), std::nullopt);
}

TEST_F(CappedDownloadTest, NotFoundAndEmptyBodiesGiveNothing)
{
    int status = 404;
    ScriptedHttpServer server([&](QTcpSocket &socket, const auto &) {
        const QByteArray body = status == 404 ? "missing" : "";
        socket.write(
            ScriptedHttpServer::head(status, { { "Content-Length", lengthHeader(body.size()) } }) + body);
    });
    EXPECT_EQ(download(server), std::nullopt);
    status = 200;
    EXPECT_EQ(download(server), std::nullopt);
}

TEST_F(CappedDownloadTest, DownloadStillRunningAtTheDeadlineGivesNothing)
{
    ScriptedHttpServer server([&](QTcpSocket &socket, const auto &) {
        socket.write(ScriptedHttpServer::head(200, { { "Content-Length", "1000" } }) + QByteArray(10, 'x'));
        // The stream stalls; the overall deadline passes a moment later.
        QTimer::singleShot(50, delay.get(), [this] { delay->release(); });
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(download(server), std::nullopt);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(CappedDownloadTest, TheDeadlineEndsWithTheDownload)
{
    // Kept, refused by status, refused by size: the deadline lets go of its delay (and all its
    // coroutine holds) as soon as the download is over, not when the 45 s have passed.
    const std::pair<int, QByteArray> answers[] = {
        { 200, "picture" },
        { 404, "missing" },
        { 200, QByteArray(kCap + 1, 'x') },
    };
    for (const auto &[status, body] : answers) {
        ScriptedHttpServer server([&](QTcpSocket &socket, const auto &) {
            socket.write(
                ScriptedHttpServer::head(status, { { "Content-Length", lengthHeader(body.size()) } }) + body);
        });
        download(server);
        EXPECT_TRUE(QTest::qWaitFor([&] { return delay.use_count() == 1; }, 2000)) << status << body.size();
    }
    EXPECT_EQ(delay->waits().size(), 3u);
}

} // namespace capped_download_test
} // namespace
} // namespace korvo
