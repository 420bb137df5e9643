#include "features/customer_display/data/models/customer_display_snapshot.h"
#include "features/customer_display/data/transport/customer_display_link.h"
#include "support/async.h"
#include "support/eventually.h"
#include "support/manual_clock_timers.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QWebSocket>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace korvo {
namespace {

using namespace std::chrono_literals;

CustomerDisplaySnapshot displayLinkCartSnapshot()
{
    CustomerDisplaySnapshot snapshot;
    snapshot.phase = CustomerDisplayPhase::cart;
    snapshot.storeName = QStringLiteral("Corner shop");
    snapshot.rtl = false;
    snapshot.labels = { { QStringLiteral("welcome"), QStringLiteral("Welcome") },
        { QStringLiteral("total"), QStringLiteral("Total") } };
    snapshot.lines = {
        CustomerDisplayLine { QStringLiteral("Tea — Green"), QStringLiteral("2 box"),
            QStringLiteral("10.00 USD"), { QStringLiteral("+ Lemon"), QStringLiteral("no sugar") } },
        CustomerDisplayLine { QStringLiteral("Bread"), QStringLiteral("1"), QStringLiteral("1.50 USD"), {} }
    };
    snapshot.itemCount = QStringLiteral("3");
    snapshot.subtotal = QStringLiteral("11.50 USD");
    snapshot.total = QStringLiteral("11.50 USD");
    return snapshot;
}

TEST(CustomerDisplaySnapshotTest, WritesKeysInOrderWithNullsAndOmissions)
{
    const QString message = customer_display_message::encode(displayLinkCartSnapshot());
    const QString expected = QStringLiteral(
        R"({"type":"snapshot","v":1,"data":{"phase":"cart","store_name":"Corner shop","rtl":false,)"
        R"("labels":{"welcome":"Welcome","total":"Total"},)"
        R"("lines":[{"name":"Tea — Green","quantity":"2 box","total":"10.00 USD","extras":["+ Lemon","no sugar"]},)"
        R"({"name":"Bread","quantity":"1","total":"1.50 USD"}],)"
        R"("item_count":"3","subtotal":"11.50 USD","discount":null,"total":"11.50 USD","paid":null,"change":null}})");
    EXPECT_EQ(message, expected);
    EXPECT_EQ(customer_display_message::decode(message), displayLinkCartSnapshot());
}

TEST(CustomerDisplaySnapshotTest, ReadsDefaultsForMissingKeys)
{
    const auto snapshot = customer_display_message::decode(
        QStringLiteral(R"({"type":"snapshot","v":1.0,"data":{"phase":"closing","lines":[{"total":"1"}]}})"));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->phase, CustomerDisplayPhase::idle);
    EXPECT_TRUE(snapshot->rtl);
    EXPECT_EQ(snapshot->label(QStringLiteral("welcome")), QString());
    ASSERT_EQ(snapshot->lines.size(), 1u);
    EXPECT_EQ(snapshot->lines[0].name, QString());
    EXPECT_FALSE(snapshot->total);
}

TEST(CustomerDisplaySnapshotTest, IgnoresForeignOrMalformedMessages)
{
    const char *const refused[] = {
        R"({"type":"snapshot","v":2,"data":{}})",
        R"({"type":"snapshot","data":{}})",
        R"({"type":"hello","v":1,"data":{}})",
        R"({"type":"snapshot","v":"1","data":{}})",
        R"({"type":"snapshot","v":1,"data":[]})",
        R"({"type":"snapshot","v":1,"data":{"store_name":5}})",
        R"({"type":"snapshot","v":1,"data":{"labels":{"total":3}}})",
        R"({"type":"snapshot","v":1,"data":{"lines":["Tea"]}})",
        R"({"type":"snapshot","v":1,"data":{"rtl":"yes"}})",
        R"([1,2])",
        "not json",
    };
    for (const char *text : refused)
        EXPECT_FALSE(customer_display_message::decode(QString::fromUtf8(text))) << text;
    // Non-text extras are skipped, not fatal.
    const auto kept = customer_display_message::decode(
        QStringLiteral(R"({"type":"snapshot","v":1,"data":{"lines":[{"extras":["a",2,null,"b"]}]}})"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->lines[0].extras, (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
}

// A display stand-in: a plain client socket collecting what the host sends.
struct DisplayLinkProbe {
    QWebSocket socket;
    QStringList received;
    explicit DisplayLinkProbe(int port)
    {
        QObject::connect(
            &socket, &QWebSocket::textMessageReceived, [this](const QString &text) { received << text; });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/korvo-display").arg(port)));
    }
};

QByteArray displayLinkRawReply(int port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
    if (!socket.waitForConnected(3000))
        return {};
    socket.write(request);
    QByteArray reply;
    (void)QTest::qWaitFor(
        [&] {
            reply += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState || reply.contains("\r\n\r\n");
        },
        3000);
    return reply;
}

TEST(CustomerDisplayHostTest, ReplaysTheLastMessageToLateClientsAndAfterRestart)
{
    LoopbackDisplayHost host;
    const int port = test::await(host.start(0));
    ASSERT_GT(port, 0);
    EXPECT_EQ(test::await(host.start(0)), port);

    DisplayLinkProbe early(port);
    TRY_ASSERT_EQ(host.clientCount(), 1);
    QTest::qWait(50);
    EXPECT_TRUE(early.received.isEmpty());

    host.publish(QStringLiteral("one"));
    TRY_ASSERT_EQ(early.received, QStringList { QStringLiteral("one") });
    // Frames from a display change nothing.
    early.socket.sendTextMessage(QStringLiteral("hello host"));

    DisplayLinkProbe late(port);
    TRY_ASSERT_EQ(late.received, QStringList { QStringLiteral("one") });
    host.publish(QStringLiteral("two"));
    TRY_ASSERT_EQ(early.received.size(), 2);
    TRY_ASSERT_EQ(late.received.size(), 2);
    EXPECT_EQ(host.clientCount(), 2);

    test::await(host.stop());
    EXPECT_FALSE(host.isRunning());
    TRY_ASSERT_TRUE(early.socket.state() == QAbstractSocket::UnconnectedState);
    const int again = test::await(host.start(port));
    DisplayLinkProbe returning(again);
    TRY_ASSERT_EQ(returning.received, QStringList { QStringLiteral("two") });
}

TEST(CustomerDisplayHostTest, AnswersNotFoundToAnythingButTheDisplayUpgrade)
{
    LoopbackDisplayHost host;
    const int port = test::await(host.start(0));
    const QByteArray requests[] = {
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
        "GET /korvo-display HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
        "GET /other HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
    };
    for (const QByteArray &request : requests)
        EXPECT_TRUE(displayLinkRawReply(port, request).startsWith("HTTP/1.1 404")) << request.constData();
    EXPECT_EQ(host.clientCount(), 0);
}

TEST(CustomerDisplayHostTest, FallsBackToAFreePortWhenTheUsualOneIsTaken)
{
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    LoopbackDisplayHost host;
    const int port = test::await(host.start(squatter.serverPort()));
    EXPECT_NE(port, squatter.serverPort());

    test::ManualClockTimers timers;
    CustomerDisplayConnection connection(
        { std::shared_ptr<connectivity::OneShotTimers>(&timers, [](auto *) {}), timers.clock() });
    QStringList received;
    QObject::connect(
        &connection, &CustomerDisplayConnection::message, [&](const QString &text) { received << text; });
    connection.start(
        10s, [] { FAIL() << "host reachable"; }, port);
    TRY_ASSERT_TRUE(connection.isConnected());
    host.publish(QStringLiteral("snap"));
    TRY_ASSERT_EQ(received, QStringList { QStringLiteral("snap") });
}

TEST(CustomerDisplayConnectionTest, GivesUpTenToTwelveSecondsAfterTheHostGoes)
{
    auto timers = std::make_shared<test::ManualClockTimers>();
    LoopbackDisplayHost host;
    const int port = test::await(host.start(0));
    host.publish(QStringLiteral("last"));

    CustomerDisplayConnection connection({ timers, timers->clock() });
    QStringList received;
    QObject::connect(
        &connection, &CustomerDisplayConnection::message, [&](const QString &text) { received << text; });
    std::optional<qint64> goneAt;
    connection.start(
        10s, [&] { goneAt = goneAt.value_or(timers->now); }, port);
    TRY_ASSERT_EQ(received, QStringList { QStringLiteral("last") });

    timers->advance(700ms); // the drop falls between two retries
    test::await(host.stop());
    TRY_ASSERT_TRUE(!connection.isConnected());
    const qint64 droppedAt = timers->now;
    while (!goneAt && timers->now < droppedAt + 20000) {
        timers->advance(500ms);
        TRY_ASSERT_TRUE(!connection.isAttempting());
    }
    ASSERT_TRUE(goneAt);
    EXPECT_GT(*goneAt - droppedAt, 10000);
    EXPECT_LE(*goneAt - droppedAt, 12000);
}

TEST(CustomerDisplayConnectionTest, ReconnectsWhenTheHostReturnsInTimeAndGetsTheLastMessage)
{
    auto timers = std::make_shared<test::ManualClockTimers>();
    LoopbackDisplayHost host;
    const int port = test::await(host.start(0));
    host.publish(QStringLiteral("kept"));
    CustomerDisplayConnection connection({ timers, timers->clock() });
    QStringList received;
    QObject::connect(
        &connection, &CustomerDisplayConnection::message, [&](const QString &text) { received << text; });
    bool gone = false;
    connection.start(
        10s, [&] { gone = true; }, port);
    TRY_ASSERT_EQ(received.size(), 1);

    test::await(host.stop());
    TRY_ASSERT_TRUE(!connection.isConnected());
    for (int i = 0; i < 4; ++i) {
        timers->advance(2s);
        TRY_ASSERT_TRUE(!connection.isAttempting());
    }
    ASSERT_EQ(test::await(host.start(port)), port);
    timers->advance(2s);
    TRY_ASSERT_EQ(received, (QStringList { QStringLiteral("kept"), QStringLiteral("kept") }));
    EXPECT_FALSE(gone);

    connection.dispose();
    test::await(host.stop());
    timers->advance(30s);
    EXPECT_FALSE(gone);
    EXPECT_EQ(timers->pending(), 0);
}

TEST(CustomerDisplayConnectionTest, ExitsWhenNoHostWasEverReached)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int deadPort = probe.serverPort();
    probe.close();

    auto timers = std::make_shared<test::ManualClockTimers>();
    CustomerDisplayConnection connection({ timers, timers->clock() });
    std::optional<qint64> goneAt;
    connection.start(
        10s, [&] { goneAt = goneAt.value_or(timers->now); }, deadPort);
    while (!goneAt && timers->now < 20000) {
        TRY_ASSERT_TRUE(!connection.isAttempting());
        timers->advance(2s);
    }
    TRY_ASSERT_TRUE(!connection.isAttempting());
    ASSERT_TRUE(goneAt);
    EXPECT_EQ(*goneAt, 12000);
}

} // namespace
} // namespace korvo
