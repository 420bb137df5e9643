#include "features/printing/data/printers/ble/ble_characteristic_picker.h"
#include "features/printing/data/printers/ble/ble_printer_channel.h"
#include "features/printing/data/printers/ble/ble_printer_link.h"
#include "features/printing/data/printers/ble/ble_write_target.h"
#include "support/async.h"

#include <QSignalSpy>
#include <QVariantList>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace korvo::printing;
using korvo::test::await;

// A platform half that records every call and answers from a script.
class BleLinkTestPlatform : public BleMethodChannel {
public:
    struct Call {
        QString method;
        QVariantMap arguments;
    };
    std::function<QVariant(const Call &)> answer = [](const Call &) { return QVariant(); };
    QList<Call> calls;

    QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments) override
    {
        calls.append({ method, arguments });
        co_return answer(calls.last());
    }
    QStringList methods() const
    {
        QStringList out;
        for (const auto &c : calls) {
            out.append(c.method);
        }
        return out;
    }
    void sendEvent(const QVariantMap &event) { Q_EMIT this->event(event); }
};

QVariantMap bleLinkTestCharacteristic(
    const QString &service, const QString &characteristic, bool write, bool withoutResponse)
{
    return { { QStringLiteral("service"), service }, { QStringLiteral("characteristic"), characteristic },
        { QStringLiteral("write"), write }, { QStringLiteral("writeWithoutResponse"), withoutResponse } };
}

QVariant bleLinkTestConnectReply(const QVariantList &characteristics)
{
    return QVariantMap { { QStringLiteral("name"), QStringLiteral("PT-210") },
        { QStringLiteral("characteristics"), characteristics } };
}

BleCharacteristic bleLinkTestChar(
    const char *service, const char *characteristic, bool write, bool withoutResponse)
{
    return { QLatin1String(service), QLatin1String(characteristic), write, withoutResponse };
}

TEST(BleWriteTarget, ChoosesTheKnownPairThenWithoutResponseThenFirst)
{
    struct Case {
        const char *name;
        QList<BleCharacteristic> offered;
        std::optional<BleWriteTarget> expected;
    };
    const QList<Case> cases = {
        { "device information only",
            { bleLinkTestChar("0000180a-0000-1000-8000-00805f9b34fb", "2A29", true, true) }, std::nullopt },
        { "nothing writable", { bleLinkTestChar("FFE0", "FFE1", false, false) }, std::nullopt },
        { "pair order beats reply order",
            { bleLinkTestChar("FFF0", "FFF2", false, true), bleLinkTestChar("FFE0", "FFE1", true, false) },
            BleWriteTarget { QStringLiteral("FFE0"), QStringLiteral("FFE1"), false } },
        { "full forms match the short pair",
            { bleLinkTestChar("1234", "5678", true, true),
                bleLinkTestChar("0000FF00-0000-1000-8000-00805F9B34FB",
                    "0000ff02-0000-1000-8000-00805f9b34fb", true, false) },
            BleWriteTarget { QStringLiteral("0000FF00-0000-1000-8000-00805F9B34FB"),
                QStringLiteral("0000ff02-0000-1000-8000-00805f9b34fb"), false } },
        { "no pair: first without response",
            { bleLinkTestChar("AAAA", "0001", true, false), bleLinkTestChar("BBBB", "0002", true, true) },
            BleWriteTarget { QStringLiteral("BBBB"), QStringLiteral("0002"), true } },
        { "no pair, none without response: first",
            { bleLinkTestChar("1801", "2A05", true, true), bleLinkTestChar("AAAA", "0001", true, false),
                bleLinkTestChar("BBBB", "0002", true, false) },
            BleWriteTarget { QStringLiteral("AAAA"), QStringLiteral("0001"), false } },
        { "a base UUID not starting 0000 is not short",
            { bleLinkTestChar("1000FFE0-0000-1000-8000-00805F9B34FB", "FFE1", true, false) },
            BleWriteTarget {
                QStringLiteral("1000FFE0-0000-1000-8000-00805F9B34FB"), QStringLiteral("FFE1"), false } },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pickBleWriteTarget(c.offered), c.expected) << c.name;
    }
}

TEST(BleCharacteristicPicker, ScoresAndPicks)
{
    namespace picker = ble_characteristic_picker;
    struct Case {
        const char *service;
        const char *characteristic;
        bool notify;
        int score;
    };
    const QList<Case> cases = {
        { "6E400001-B5A3-F393-E0A9-E50E24DCCA9E", "6E400003-B5A3-F393-E0A9-E50E24DCCA9E", true, 100 },
        { "6E400001-B5A3-F393-E0A9-E50E24DCCA9E", "6E400003-B5A3-F393-E0A9-E50E24DCCA9E", false, -1 },
        { "{6e400001-b5a3-f393-e0a9-e50e24dcca9e}", "6e400002-b5a3-f393-e0a9-e50e24dcca9e", true, 90 },
        { "00001812-0000-1000-8000-00805f9b34fb", "00002a4d-0000-1000-8000-00805f9b34fb", true, 80 },
        { "1812", "2a22", true, 60 }, { "FFE0", "FFE1", true, 70 }, { "ffe0", "ffe2", true, 55 },
        { "0000180F-0000-1000-8000-00805F9B34FB", "2A19", true, -1 }, { "181C", "2A8A", true, -1 },
        { "abcd", "0001", true, 10 },
        { "0000abcd-0000-1000-8000-00805f9b34fc", "0001", true, 50 }, // not the base: 8 characters
    };
    for (const auto &c : cases) {
        EXPECT_EQ(
            picker::score({ QLatin1String(c.service), QLatin1String(c.characteristic), c.notify }), c.score)
            << c.service << " " << c.characteristic;
    }
    const BleCandidate first { QStringLiteral("abcd"), QStringLiteral("1"), true };
    const BleCandidate second { QStringLiteral("abce"), QStringLiteral("2"), true };
    EXPECT_EQ(picker::pick({ first, second }), first);
    EXPECT_EQ(picker::pick({ { QStringLiteral("1800"), QStringLiteral("2a00"), true },
                  { QStringLiteral("ffe0"), QStringLiteral("ffe1"), false } }),
        std::nullopt);
}

TEST(BleRecords, DecodingIsStrictAboutRequiredPartsOnly)
{
    const auto scan = bluetoothPrintersFromReply(
        QVariantList { QVariantMap { { QStringLiteral("id"), QStringLiteral("A") } },
            QVariantMap { { QStringLiteral("id"), QStringLiteral("B") },
                { QStringLiteral("name"), QStringLiteral("P") }, { QStringLiteral("rssi"), -60 } } });
    EXPECT_EQ(scan,
        QList<BluetoothPrinter>({ { QStringLiteral("A"), QString(), std::nullopt },
            { QStringLiteral("B"), QStringLiteral("P"), -60 } }));
    EXPECT_TRUE(bluetoothPrintersFromReply(QVariant()).isEmpty());
    EXPECT_THROW(bluetoothPrintersFromReply(
                     QVariantList { QVariantMap { { QStringLiteral("name"), QStringLiteral("P") } } }),
        BleRecordError);

    // Flags count only when exactly true.
    const auto connection = BleConnection::fromReply(QVariantMap { { QStringLiteral("characteristics"),
        QVariantList { QVariantMap { { QStringLiteral("service"), QStringLiteral("S") },
            { QStringLiteral("characteristic"), QStringLiteral("C") }, { QStringLiteral("write"), 1 },
            { QStringLiteral("writeWithoutResponse"), QStringLiteral("true") } } } } });
    ASSERT_EQ(connection.characteristics.size(), 1);
    EXPECT_FALSE(connection.characteristics[0].write);
    EXPECT_FALSE(connection.characteristics[0].writeWithoutResponse);
    EXPECT_TRUE(BleConnection::fromReply(QVariant()).characteristics.isEmpty());
    EXPECT_THROW(
        BleConnection::fromReply(QVariantMap { { QStringLiteral("characteristics"), QVariantList { 5 } } }),
        BleRecordError);

    EXPECT_EQ(BleConnectionEvent::fromEvent({ { QStringLiteral("event"), QStringLiteral("battery") } }),
        std::nullopt);
    EXPECT_EQ(BleConnectionEvent::fromEvent({ { QStringLiteral("event"), QStringLiteral("connection") },
                  { QStringLiteral("id"), QStringLiteral("A") },
                  { QStringLiteral("connected"), QStringLiteral("yes") } }),
        (BleConnectionEvent { QStringLiteral("A"), false }));
}

class BlePrinterLinkTest : public ::testing::Test {
protected:
    BleLinkTestPlatform platform;
    BlePrinterChannel channel { platform };
    BlePrinterLink link { QStringLiteral("barcode"), channel };

    void answerConnectWith(const QVariantList &characteristics)
    {
        platform.answer = [characteristics](const BleLinkTestPlatform::Call &call) {
            return call.method == QLatin1String("connect") ? bleLinkTestConnectReply(characteristics)
                                                           : QVariant();
        };
    }
};

TEST_F(BlePrinterLinkTest, NothingWritableClosesTheConnectionAgain)
{
    answerConnectWith({ bleLinkTestCharacteristic(
        QStringLiteral("0000180a-0000-1000-8000-00805f9b34fb"), QStringLiteral("2a29"), true, true) });
    QSignalSpy changes(&link, &BlePrinterLink::connectionChanged);
    EXPECT_FALSE(await(link.connectDevice(QStringLiteral("AA:BB"))));
    EXPECT_EQ(platform.methods(), QStringList({ QStringLiteral("connect"), QStringLiteral("disconnect") }));
    EXPECT_EQ(platform.calls[0].arguments,
        (QVariantMap { { QStringLiteral("id"), QStringLiteral("AA:BB") },
            { QStringLiteral("owner"), QStringLiteral("barcode") },
            { QStringLiteral("timeoutMs"), 10000 } }));
    EXPECT_FALSE(link.isConnected());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(BlePrinterLinkTest, ConnectWriteAndLoseTheLink)
{
    answerConnectWith(
        { bleLinkTestCharacteristic(QStringLiteral("FFE0"), QStringLiteral("FFE1"), true, true) });
    QSignalSpy changes(&link, &BlePrinterLink::connectionChanged);
    ASSERT_TRUE(await(link.connectDevice(QStringLiteral("AA"))));
    EXPECT_EQ(link.deviceName(), QStringLiteral("PT-210"));
    // Again to the same device: nothing goes over the channel.
    ASSERT_TRUE(await(link.connectDevice(QStringLiteral("AA"))));
    EXPECT_EQ(platform.calls.size(), 1);

    ASSERT_TRUE(await(link.write(QByteArray("\x1b@", 2))));
    EXPECT_EQ(platform.calls.last().arguments,
        (QVariantMap { { QStringLiteral("id"), QStringLiteral("AA") },
            { QStringLiteral("service"), QStringLiteral("FFE0") },
            { QStringLiteral("characteristic"), QStringLiteral("FFE1") },
            { QStringLiteral("withoutResponse"), true }, { QStringLiteral("bytes"), QByteArray("\x1b@", 2) },
            { QStringLiteral("maxChunk"), 512 }, { QStringLiteral("chunkDelayMs"), 5 } }));

    // Another device's drop and a "connected" event change nothing; ours clears the target.
    platform.sendEvent({ { QStringLiteral("event"), QStringLiteral("connection") },
        { QStringLiteral("id"), QStringLiteral("BB") }, { QStringLiteral("connected"), false } });
    platform.sendEvent({ { QStringLiteral("event"), QStringLiteral("connection") },
        { QStringLiteral("id"), QStringLiteral("AA") }, { QStringLiteral("connected"), true } });
    EXPECT_TRUE(link.isConnected());
    platform.sendEvent({ { QStringLiteral("event"), QStringLiteral("connection") },
        { QStringLiteral("id"), QStringLiteral("AA") }, { QStringLiteral("connected"), false } });
    EXPECT_FALSE(link.isConnected());
    EXPECT_FALSE(await(link.write(QByteArray("x"))));
    ASSERT_EQ(changes.count(), 2);
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    EXPECT_FALSE(changes.at(1).at(0).toBool());
    EXPECT_EQ(link.deviceId(), QStringLiteral("AA")); // remembered for the next connect
}

TEST_F(BlePrinterLinkTest, WriteFailuresOnlyDropTheLinkWhenItIsGone)
{
    for (const char *code : { "timeout", "disconnected", "not_connected" }) {
        const bool gone = QLatin1String(code) != QLatin1String("timeout");
        BlePrinterLink fresh(QStringLiteral("receipt"), channel);
        platform.answer = [code](const BleLinkTestPlatform::Call &call) -> QVariant {
            if (call.method == QLatin1String("write")) {
                throw BlePlatformError(QLatin1String(code), QStringLiteral("lost"));
            }
            return bleLinkTestConnectReply(
                { bleLinkTestCharacteristic(QStringLiteral("18F0"), QStringLiteral("2AF1"), true, false) });
        };
        ASSERT_TRUE(await(fresh.connectDevice(QStringLiteral("AA"))));
        EXPECT_FALSE(await(fresh.write(QByteArray("x"))));
        EXPECT_EQ(fresh.isConnected(), !gone) << code;
    }
}

TEST_F(BlePrinterLinkTest, ConnectingElsewhereLeavesTheFirstDevice)
{
    answerConnectWith(
        { bleLinkTestCharacteristic(QStringLiteral("FFE0"), QStringLiteral("FFE1"), true, false) });
    ASSERT_TRUE(await(link.connectDevice(QStringLiteral("AA"))));
    ASSERT_TRUE(await(link.connectDevice(QStringLiteral("BB"))));
    EXPECT_EQ(platform.methods(),
        QStringList({ QStringLiteral("connect"), QStringLiteral("disconnect"), QStringLiteral("connect") }));
    EXPECT_EQ(platform.calls[1].arguments.value(QStringLiteral("id")), QStringLiteral("AA"));
    EXPECT_EQ(link.deviceId(), QStringLiteral("BB"));
}

TEST_F(BlePrinterLinkTest, ScanKeepsNamedDevicesStrongestFirst)
{
    platform.answer = [](const BleLinkTestPlatform::Call &) {
        auto device = [](const char *id, const char *name, std::optional<int> rssi) {
            QVariantMap map { { QStringLiteral("id"), QLatin1String(id) },
                { QStringLiteral("name"), QLatin1String(name) } };
            if (rssi) {
                map.insert(QStringLiteral("rssi"), *rssi);
            }
            return QVariant(map);
        };
        return QVariant(QVariantList { device("1", "Far", -90), device("2", "  ", -10),
            device("3", "None", std::nullopt), device("4", "Near", -40) });
    };
    QStringList ids;
    for (const auto &p : await(link.scan())) {
        ids.append(p.id);
    }
    EXPECT_EQ(ids, QStringList({ QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("3") }));
    EXPECT_EQ(platform.calls[0].arguments, (QVariantMap { { QStringLiteral("durationMs"), 6000 } }));
}

TEST(BlePrinterLinkDesktop, EveryCallFailsQuietly)
{
    UnavailableBleMethodChannel platform;
    BlePrinterChannel channel(platform);
    BlePrinterLink link(QStringLiteral("barcode"), channel);
    EXPECT_FALSE(await(link.connectDevice(QStringLiteral("AA"))));
    EXPECT_FALSE(await(link.write(QByteArray("x"))));
    EXPECT_NO_THROW(await(link.disconnectDevice()));
    EXPECT_THROW(await(link.scan()), BlePlatformError);
}

} // namespace
