#include "features/remote_scanner/data/services/scanner_credentials.h"
#include "features/remote_scanner/data/transport/io/udp_discovery_responder.h"
#include "remote_scanner_fixture.h"
#include "support/log_capture.h"

#include <QNetworkDatagram>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <chrono>

namespace korvo::test {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

TEST_F(RsHostFixture, PhonePairsWithTheQrCodeThenScansAndIsAcknowledged)
{
    LogCapture log;
    const PairingPayload payload = await(host->createPairingSession());
    ASSERT_TRUE(host->isRunning());
    EXPECT_FALSE(host->isEnabled()) << "a pairing runs the host without switching it on";

    const Json qr = Json::parse(payload.encode().toStdString());
    std::vector<std::string> keys;
    for (auto it = qr.begin(); it != qr.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys,
        (std::vector<std::string> {
            "v", "desktop_id", "desktop_name", "session_id", "pair_token", "expires_at", "hosts", "port" }));
    EXPECT_EQ(qr["desktop_name"], "Till-1");
    EXPECT_EQ(qr["pair_token"].get<std::string>().size(), 43u);
    EXPECT_EQ(qr["expires_at"], base.addSecs(120).toUTC().toString(Qt::ISODateWithMs).toStdString());
    EXPECT_EQ(qr["hosts"], Json::array({ "192.168.1.20" }));
    EXPECT_EQ(qr["port"], port());

    RsPhone phone(qr["port"].get<int>());
    ASSERT_TRUE(phone.waitMessages(1));
    EXPECT_EQ(phone.raw[0],
        QStringLiteral(R"({"type":"welcome","protocol":1,"desktop_id":"%1","desktop_name":"Till-1"})")
            .arg(host->desktopId()));
    phone.send({ { "type", "pair" }, { "session_id", qr["session_id"] }, { "pair_token", qr["pair_token"] },
        { "device_id", "phone-1" }, { "device_name", "Pixel" }, { "device_model", "P8" },
        { "platform", "android" } });
    ASSERT_TRUE(phone.waitMessages(2));
    ASSERT_EQ(phone.lastType(), "paired");
    const QString token = QString::fromStdString(phone.last()["device_token"].get<std::string>());
    EXPECT_EQ(token.size(), 43);
    const PairedDevice stored = *devices.findById(QStringLiteral("phone-1"));
    EXPECT_EQ(stored.tokenHash, ScannerCredentials::digest(token));
    EXPECT_FALSE(store.getString(QStringLiteral("remote_scanner_paired_devices"))->contains(token));
    EXPECT_EQ(host->connectedDeviceIds(), QSet<QString> { QStringLiteral("phone-1") });
    EXPECT_FALSE(host->hasPendingPairing()) << "one QR code pairs one phone";

    phone.send({ { "type", "barcode" }, { "barcode", "  4006381333931 " }, { "format", "ean13" },
        { "seq", 7 }, { "sent_at", "t1" } });
    ASSERT_TRUE(phone.waitMessages(3));
    EXPECT_EQ(phone.raw[2], QStringLiteral(R"({"type":"ack","seq":7,"sent_at":"t1","status":"ok"})"));
    ASSERT_TRUE(rsWait([&] { return typed.size() == 1; }));
    EXPECT_EQ(typed[0], QStringLiteral("4006381333931"));
    ASSERT_TRUE(rsWait([&] { return devices.findById(QStringLiteral("phone-1"))->scanCount == 1; }));
    EXPECT_EQ(devices.findById(QStringLiteral("phone-1"))->lastBarcodeAt, currentTime())
        << "a barcode without timestamp is stamped with the host's time";
    const auto *received = std::get_if<ScannerBarcodeReceived>(&events.back());
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->barcode.format, QStringLiteral("ean13"));
    EXPECT_EQ(received->barcode.deviceName, QStringLiteral("Pixel"));

    phone.send({ { "type", "ping" }, { "seq", 3 }, { "sent_at", { { "t", 1 } } } });
    phone.send({ { "type", "ping" } });
    ASSERT_TRUE(phone.waitMessages(5));
    EXPECT_EQ(phone.raw[3], QStringLiteral(R"({"type":"pong","seq":3,"sent_at":{"t":1}})"));
    EXPECT_EQ(phone.raw[4], QStringLiteral(R"({"type":"pong","seq":null,"sent_at":null})"));

    phone.send({ { "type", "bye" } });
    ASSERT_TRUE(phone.waitClosed());
    EXPECT_EQ(phone.closeCode, 1000);
    ASSERT_TRUE(rsWait([&] { return std::holds_alternative<ScannerDeviceDisconnected>(events.back()); }));

    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(token) || line.contains(payload.pairToken)) << "tokens are never logged";
    }
}

TEST_F(RsHostFixture, PairedPhoneSignsInWithItsTokenAndOnlyWithIt)
{
    await(host->start());
    QString token;
    {
        RsPhone first(port());
        token = pairPhone(first, QStringLiteral("phone-1"));
        ASSERT_FALSE(token.isEmpty());
    }
    RsPhone back(port());
    ASSERT_TRUE(authPhone(back, QStringLiteral("phone-1"), token));
    EXPECT_EQ(devices.findById(QStringLiteral("phone-1"))->name, QStringLiteral("Pixel"))
        << "an empty name in the sign-in keeps the stored one";

    struct Case {
        const char *deviceId;
        QString token;
        const char *code;
    };
    const std::vector<Case> refusals = {
        { "phone-1", QStringLiteral("x") + token.mid(1), "unauthorized" },
        { "phone-9", token, "unknown_device" },
    };
    for (const Case &c : refusals) {
        RsPhone phone(port());
        ASSERT_TRUE(phone.waitMessages(1));
        phone.send({ { "type", "auth" }, { "v", 1 }, { "device_id", c.deviceId },
            { "device_token", c.token.toStdString() } });
        ASSERT_TRUE(phone.waitClosed()) << c.code;
        EXPECT_EQ(phone.last()["code"], c.code);
        EXPECT_EQ(phone.closeCode, 4401);
    }
}

// One fresh connection per row: what it sends, the error code it gets, and how it ends.
TEST_F(RsHostFixture, ErrorsAndCloseCodes)
{
    await(host->start());
    QString token;
    {
        RsPhone first(port());
        token = pairPhone(first, QStringLiteral("phone-1"));
        ASSERT_FALSE(token.isEmpty());
    }
    const std::string pairWithV2 = Json({ { "type", "pair" }, { "v", 2 } }).dump();
    struct Case {
        bool signIn;
        QString frame;
        const char *code; // "" for no reply at all
        int closeCode; // 0: the connection stays open
    };
    const std::vector<Case> cases = {
        { false, QStringLiteral("not json"), "malformed", 0 },
        { false, QStringLiteral("[1,2]"), "malformed", 0 },
        { false, QStringLiteral(R"({"type":"dance"})"), "malformed", 0 },
        { false, QStringLiteral(R"({"seq":1})"), "malformed", 0 },
        { false, QString::fromStdString(pairWithV2), "protocol_mismatch", 4426 },
        { false, QStringLiteral(R"({"type":"auth","v":3,"device_id":"phone-1"})"), "protocol_mismatch",
            4426 },
        { false, QStringLiteral(R"({"type":"pair","session_id":"s","pair_token":"t","device_id":"d"})"),
            "invalid_token", 4401 },
        { false, QStringLiteral(R"({"type":"barcode","barcode":"123"})"), "unauthorized", 4401 },
        { true, QStringLiteral(R"({"type":"barcode","barcode":"   "})"), "malformed", 0 },
        { false, QStringLiteral(R"({"type":"pair","v":"1"})"), "", 0 },
        { true, QStringLiteral(R"({"type":"barcode","barcode":"123","seq":"7"})"), "", 0 },
        { false, QStringLiteral(R"({"type":"auth","device_id":5})"), "", 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frame.toStdString());
        RsPhone phone(port());
        if (c.signIn) {
            ASSERT_TRUE(authPhone(phone, QStringLiteral("phone-1"), token));
        } else {
            ASSERT_TRUE(phone.waitMessages(1));
        }
        const size_t before = phone.messages.size();
        phone.sendText(c.frame);
        if (c.closeCode != 0) {
            ASSERT_TRUE(phone.waitClosed());
            EXPECT_EQ(phone.closeCode, c.closeCode);
            EXPECT_EQ(phone.last()["type"], "error");
            EXPECT_EQ(phone.last()["code"], c.code);
            continue;
        }
        // A ping after it shows the connection is open and what, if anything, came first.
        phone.send({ { "type", "ping" }, { "seq", 99 } });
        ASSERT_TRUE(rsWait([&] { return !phone.messages.empty() && phone.lastType() == "pong"; }));
        if (*c.code) {
            ASSERT_EQ(phone.messages.size(), before + 2);
            EXPECT_EQ(phone.messages[before]["code"], c.code);
        } else {
            EXPECT_EQ(phone.messages.size(), before + 1) << "a key of the wrong type gets no reply";
        }
        EXPECT_FALSE(phone.closed);
    }
    EXPECT_TRUE(typed.isEmpty());

    RsPhone big(port());
    ASSERT_TRUE(big.waitMessages(1));
    big.sendText(QString(70 * 1024, QLatin1Char('a')));
    ASSERT_TRUE(big.waitClosed());
    EXPECT_EQ(big.closeCode, 1009) << "a frame over 64 KiB";
}

TEST_F(RsHostFixture, UnauthenticatedConnectionIsRefusedAfterEightSeconds)
{
    await(host->start());
    QString token;
    {
        RsPhone first(port());
        token = pairPhone(first, QStringLiteral("phone-1"));
    }
    RsPhone silent(port());
    RsPhone signedIn(port());
    ASSERT_TRUE(silent.waitMessages(1));
    ASSERT_TRUE(authPhone(signedIn, QStringLiteral("phone-1"), token));

    clock->advance(7999ms);
    QTest::qWait(100);
    EXPECT_FALSE(silent.closed);
    clock->advance(1ms);
    ASSERT_TRUE(silent.waitClosed());
    EXPECT_EQ(silent.last()["code"], "unauthorized");
    EXPECT_EQ(silent.closeCode, 4401);
    QTest::qWait(100);
    EXPECT_FALSE(signedIn.closed) << "a connection signed in within 8 s is not affected";
}

TEST_F(RsHostFixture, GateAnswersEverythingButTheUpgradeWith404)
{
    await(host->start());
    const std::vector<QByteArray> requests = {
        "GET / HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /korvo-scanner HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /other HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
    };
    for (const QByteArray &request : requests) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port()));
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(request);
        QByteArray answer;
        ASSERT_TRUE(rsWait([&] {
            answer += socket.readAll();
            return answer.contains("\r\n\r\n");
        }));
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 404 ")) << answer.toStdString();
    }
    RsPhone withQuery(port(), QStringLiteral("/korvo-scanner?app=1"));
    EXPECT_TRUE(withQuery.waitMessages(1)) << "the query is ignored";
}

TEST_F(RsHostFixture, AtMostSixteenConnectionsWaitForSignIn)
{
    await(host->start());
    std::vector<std::unique_ptr<RsPhone>> waiting;
    for (int i = 0; i < 16; ++i) {
        waiting.push_back(std::make_unique<RsPhone>(port()));
        ASSERT_TRUE(waiting.back()->waitMessages(1));
    }
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port()));
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write("GET /korvo-scanner HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    QByteArray answer;
    ASSERT_TRUE(rsWait([&] {
        answer += socket.readAll();
        return answer.contains("\r\n\r\n");
    }));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 503 ")) << answer.toStdString();

    waiting.front()->socket.close();
    ASSERT_TRUE(rsWait([&] { return waiting.front()->closed; }));
    QTest::qWait(50);
    RsPhone next(port());
    EXPECT_TRUE(next.waitMessages(1)) << "a freed place takes the next phone";
}

TEST_F(RsHostFixture, DiscoveryAnswersTheRequestWithTheBoundPort)
{
    // The preferred port is taken: the host falls back to a free one and keeps it.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, quint16(config.preferredPort())));
    await(host->start());
    ASSERT_NE(port(), int(squatter.serverPort()));
    EXPECT_EQ(config.preferredPort(), port());

    QUdpSocket phone;
    ASSERT_TRUE(phone.bind(QHostAddress::LocalHost, 0));
    struct Case {
        QByteArray datagram;
        bool answered;
    };
    const std::vector<Case> cases = {
        { "  KORVO-SCANNER-DISCOVER/1\n", true },
        { "KORVO-SCANNER-DISCOVER/2", false },
        { "hello", false },
    };
    for (const Case &c : cases) {
        phone.writeDatagram(c.datagram, QHostAddress::LocalHost, discoveryPort);
        const bool got = rsWait([&] { return phone.hasPendingDatagrams(); }, c.answered ? 5000 : 300);
        ASSERT_EQ(got, c.answered) << c.datagram.toStdString();
        if (got) {
            const QNetworkDatagram reply = phone.receiveDatagram();
            EXPECT_EQ(reply.data().toStdString(),
                Json({ { "v", 1 }, { "desktop_id", host->desktopId().toStdString() },
                         { "desktop_name", "Till-1" }, { "port", port() } })
                    .dump());
        }
    }

    await(host->stop());
    squatter.close();
    await(host->start());
    EXPECT_EQ(port(), config.preferredPort()) << "the fallback port is tried first at the next start";
}

TEST_F(RsHostFixture, QrCodeExpiresAfterTwoMinutesAndPairsOnePhoneOnly)
{
    await(host->start());
    const PairingPayload payload = await(host->createPairingSession());
    const Json pair = { { "type", "pair" }, { "session_id", payload.sessionId.toStdString() },
        { "pair_token", payload.pairToken.toStdString() }, { "device_id", "phone-1" } };

    offsetMs = 120'001;
    RsPhone late(port());
    ASSERT_TRUE(late.waitMessages(1));
    late.send(pair);
    ASSERT_TRUE(late.waitClosed());
    EXPECT_EQ(late.last()["code"], "expired_session");
    EXPECT_FALSE(host->hasPendingPairing());

    offsetMs = 0;
    const PairingPayload fresh = await(host->createPairingSession());
    Json again = pair;
    again["session_id"] = fresh.sessionId.toStdString();
    again["pair_token"] = fresh.pairToken.toStdString();
    RsPhone first(port());
    RsPhone second(port());
    ASSERT_TRUE(first.waitMessages(1) && second.waitMessages(1));
    first.send(again);
    again["device_id"] = "phone-2";
    second.send(again);
    ASSERT_TRUE(second.waitClosed());
    EXPECT_EQ(second.last()["code"], "invalid_token");
    ASSERT_TRUE(first.waitMessages(2));
    EXPECT_EQ(first.lastType(), "paired");
}

TEST_F(RsHostFixture, PairingAgainReplacesTheOldRecordAndToken)
{
    await(host->start());
    RsPhone a(port());
    const QString oldToken = pairPhone(a, QStringLiteral("phone-1"));
    a.send({ { "type", "barcode" }, { "barcode", "1" } });
    ASSERT_TRUE(rsWait([&] { return devices.findById(QStringLiteral("phone-1"))->scanCount == 1; }));
    RsPhone b(port());
    const QString newToken = pairPhone(b, QStringLiteral("phone-1"), QStringLiteral("Pixel 2"));
    ASSERT_FALSE(newToken.isEmpty());
    EXPECT_EQ(devices.findById(QStringLiteral("phone-1"))->scanCount, 0);
    EXPECT_EQ(devices.getAll().size(), 1);

    RsPhone c(port());
    ASSERT_TRUE(c.waitMessages(1));
    c.send({ { "type", "auth" }, { "device_id", "phone-1" }, { "device_token", oldToken.toStdString() } });
    ASSERT_TRUE(c.waitClosed());
    EXPECT_EQ(c.last()["code"], "unauthorized");
}

TEST_F(RsHostFixture, RemovingAPhoneClosesEachOfItsConnections)
{
    await(host->start());
    RsPhone first(port());
    const QString token = pairPhone(first, QStringLiteral("phone-1"));
    RsPhone second(port());
    ASSERT_TRUE(authPhone(second, QStringLiteral("phone-1"), token));
    second.send({ { "type", "barcode" }, { "barcode", "A" } });
    first.send({ { "type", "barcode" }, { "barcode", "B" } });
    ASSERT_TRUE(rsWait([&] { return typed.size() == 2; }));
    EXPECT_EQ(host->connectedDeviceIds().size(), 1);

    await(host->removeDevice(QStringLiteral("phone-1")));
    ASSERT_TRUE(first.waitClosed() && second.waitClosed());
    EXPECT_EQ(first.closeCode, 4403);
    EXPECT_EQ(second.closeCode, 4403);
    EXPECT_TRUE(host->connectedDeviceIds().isEmpty());
    RsPhone back(port());
    ASSERT_TRUE(back.waitMessages(1));
    back.send({ { "type", "auth" }, { "device_id", "phone-1" }, { "device_token", token.toStdString() } });
    ASSERT_TRUE(back.waitClosed());
    EXPECT_EQ(back.last()["code"], "unknown_device");
}

TEST_F(RsHostFixture, StoppingClosesEveryConnectionWith4001Quietly)
{
    await(host->start());
    RsPhone phone(port());
    ASSERT_FALSE(pairPhone(phone, QStringLiteral("phone-1")).isEmpty());
    RsPhone stranger(port());
    ASSERT_TRUE(stranger.waitMessages(1));
    const size_t before = events.size();
    await(host->stop());
    ASSERT_TRUE(phone.waitClosed() && stranger.waitClosed());
    EXPECT_EQ(phone.closeCode, 4001);
    EXPECT_EQ(stranger.closeCode, 4001);
    EXPECT_FALSE(host->isRunning());
    QTest::qWait(50);
    EXPECT_EQ(events.size(), before) << "stopping publishes no disconnection";
}

TEST_F(RsHostFixture, FirstStartStoresTheComputerNameOnce)
{
    struct Case {
        ScannerDeviceIdentityService::NameReader reader;
        QString announced;
    };
    std::vector<Case> cases;
    cases.push_back({ [] { return QString(); }, QStringLiteral("Korvo Desktop") });
    cases.push_back({ []() -> QString { throw std::runtime_error("no name"); }, QStringLiteral("Korvo") });
    cases.push_back({ [] { return QStringLiteral("Front desk"); }, QStringLiteral("Front desk") });
    for (Case &c : cases) {
        MemoryPreferenceStore own;
        ScannerConfigRepository ownConfig(own);
        PairedDeviceRepository ownDevices(own);
        ScannerDeviceIdentityService ownIdentity(c.reader);
        RemoteScannerHostService service(bus, ownConfig, ownDevices, ownIdentity, transport);
        (void)await(own.setInt(QStringLiteral("remote_scanner_port"), rsFreeTcpPort()));
        await(service.start());
        EXPECT_EQ(service.desktopName(), c.announced);
        const QString id = service.desktopId();
        EXPECT_EQ(id.size(), 36);
        EXPECT_EQ(service.desktopId(), id);
        await(service.stop());
    }
}

// The same pairing and scan from a phone written with another WebSocket library.
TEST_F(RsHostFixture, PythonWebSocketsClientPairsAndScans)
{
    QString python;
    for (const QString &candidate : { QStringLiteral("python3"), QStringLiteral("/usr/bin/python3") }) {
        QProcess probe;
        probe.start(candidate, { QStringLiteral("-c"), QStringLiteral("import websockets") });
        if (probe.waitForFinished(10'000) && probe.exitStatus() == QProcess::NormalExit
            && probe.exitCode() == 0) {
            python = candidate;
            break;
        }
    }
    if (python.isEmpty()) {
        GTEST_SKIP() << "python3 with the websockets module is not installed (python3-websockets)";
    }
    const PairingPayload payload = await(host->createPairingSession());
    const QString script = QStringLiteral(R"PY(
import asyncio, json, sys
import websockets

async def main():
    qr = json.loads(sys.argv[1])
    async with websockets.connect("ws://127.0.0.1:%d/korvo-scanner" % qr["port"]) as ws:
        welcome = json.loads(await ws.recv())
        assert welcome["type"] == "welcome" and welcome["protocol"] == 1, welcome
        await ws.send(json.dumps({"type": "pair", "v": 1, "session_id": qr["session_id"],
            "pair_token": qr["pair_token"], "device_id": "py-1", "device_name": "Py",
            "device_model": "script", "platform": "android"}))
        paired = json.loads(await ws.recv())
        assert paired["type"] == "paired" and len(paired["device_token"]) == 43, paired
        await ws.send(json.dumps({"type": "barcode", "barcode": "5901234123457", "seq": 1,
            "timestamp": "2026-03-01T09:00:00.000Z"}))
        ack = json.loads(await ws.recv())
        assert ack == {"type": "ack", "seq": 1, "sent_at": None, "status": "ok"}, ack
        await ws.send(json.dumps({"type": "bye"}))
        await ws.wait_closed()
        assert ws.close_code == 1000, ws.close_code
    print("ok")

asyncio.run(main())
)PY");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(python, { QStringLiteral("-c"), script, payload.encode() });
    ASSERT_TRUE(rsWait([&] { return process.state() == QProcess::NotRunning; }, 20'000));
    const QString output = QString::fromUtf8(process.readAll());
    ASSERT_EQ(process.exitCode(), 0) << output.toStdString();
    EXPECT_EQ(output.trimmed(), QStringLiteral("ok"));
    EXPECT_EQ(typed, QStringList { QStringLiteral("5901234123457") });
    EXPECT_EQ(devices.findById(QStringLiteral("py-1"))->lastBarcodeAt,
        QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
}

} // namespace
} // namespace korvo::test
