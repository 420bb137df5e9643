#include "core/settings/preference_store.h"
#include "core/utils/detached_task.h"
#include "features/printing/data/printers/bluetooth_transport.h"
#include "features/printing/data/printers/print_settings.h"
#include "features/printing/data/printers/printer_service.h"
#include "support/async.h"
#include "support/manual_delay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace korvo;
using namespace korvo::printing;
using namespace std::chrono_literals;

class BtServiceTestTransport : public BluetoothPrinterTransport {
public:
    QStringList connects;
    int disconnects = 0;
    QList<QByteArray> chunks;
    bool acceptConnect = true;
    std::function<bool(int)> acceptChunk = [](int) { return true; };
    std::optional<bool> adapter = true;
    QList<BluetoothPrinter> paired;

    QCoro::Task<bool> connectPrinter(QString name) override
    {
        connects.append(name);
        co_return acceptConnect;
    }
    QCoro::Task<bool> send(QByteArray chunk) override
    {
        chunks.append(chunk);
        co_return acceptChunk(int(chunks.size()) - 1);
    }
    QCoro::Task<void> disconnectPrinter() override
    {
        ++disconnects;
        co_return;
    }
    QCoro::Task<QList<BluetoothPrinter>> pairedDevices() override { co_return paired; }
    QCoro::Task<std::optional<bool>> adapterOn() override { co_return adapter; }
    QCoro::Task<void> requestPowerOn() override
    {
        ++powerOnRequests;
        adapter = adapterAfterRequest;
        co_return;
    }
    int powerOnRequests = 0;
    std::optional<bool> adapterAfterRequest = true;

    QByteArray all() const
    {
        QByteArray out;
        for (const auto &c : chunks) {
            out += c;
        }
        return out;
    }
    void status(const char *s) { Q_EMIT statusChanged(QLatin1String(s)); }
};

// Row counts of the GS v 0 blocks in a byte stream, and where each starts.
struct BtServiceTestBlock {
    qsizetype at;
    int widthBytes;
    int rows;
};

QList<BtServiceTestBlock> btServiceTestBlocks(const QByteArray &bytes)
{
    QList<BtServiceTestBlock> blocks;
    const QByteArray head("\x1d\x76\x30\x00", 4);
    qsizetype at = 0;
    while ((at = bytes.indexOf(head, at)) >= 0) {
        const auto u = [&](qsizetype i) { return int(quint8(bytes.at(i))); };
        const int width = u(at + 4) | (u(at + 5) << 8);
        const int rows = u(at + 6) | (u(at + 7) << 8);
        blocks.append({ at, width, rows });
        at += 8 + qsizetype(width) * rows;
    }
    return blocks;
}

QImage btServiceTestReceipt(int height)
{
    QImage image(384, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    for (int y = 0; y < height; y += 50) {
        image.setPixel(10, y, qRgb(0, 0, 0));
    }
    image.setPixel(10, height - 1, qRgb(0, 0, 0)); // ink down to the last row: nothing trimmed
    return image;
}

class PrinterServiceTest : public ::testing::Test {
protected:
    MemoryPreferenceStore store;
    PrintSettingsService settings { store };
    std::shared_ptr<BtServiceTestTransport> transport = std::make_shared<BtServiceTestTransport>();
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    PrinterService service { store, settings, transport, delay };

    void connectPrinter()
    {
        ASSERT_TRUE(
            test::await(service.connectToPrinter({ QStringLiteral("AA:01"), QStringLiteral("PT-210"), {} })));
        transport->connects.clear();
    }
    std::vector<std::chrono::milliseconds> waitsSoFar() const { return delay->waits(); }
};

TEST_F(PrinterServiceTest, PayloadGoesInPacedChunks)
{
    connectPrinter();
    ASSERT_TRUE(test::await(service.sendRawBytes(QByteArray(1025, 'x'))));
    QList<qsizetype> sizes;
    for (const auto &c : transport->chunks) {
        sizes.append(c.size());
    }
    EXPECT_EQ(sizes, QList<qsizetype>({ 512, 512, 1 }));
    EXPECT_EQ(waitsSoFar(), std::vector<std::chrono::milliseconds>({ 12ms, 12ms }));
    EXPECT_TRUE(test::await(service.sendRawBytes(QByteArray()))); // nothing to send is no failure
    EXPECT_EQ(transport->chunks.size(), 3);
}

TEST_F(PrinterServiceTest, RefusedChunkEndsTheSendAndDropsTheLink)
{
    connectPrinter();
    QSignalSpy status(&service, &ReceiptPrinter::connectionStatusChanged);
    transport->acceptChunk = [](int i) { return i != 1; };
    EXPECT_FALSE(test::await(service.sendRawBytes(QByteArray(1500, 'x'))));
    EXPECT_EQ(transport->chunks.size(), 2);
    EXPECT_FALSE(service.isConnected());
    ASSERT_EQ(status.count(), 1);
    EXPECT_FALSE(status.at(0).at(0).toBool());

    // The next send first reconnects to the remembered printer.
    transport->acceptChunk = [](int) { return true; };
    EXPECT_TRUE(test::await(service.sendRawBytes(QByteArray("k"))));
    EXPECT_EQ(transport->connects, QStringList({ QStringLiteral("PT-210") }));
}

TEST_F(PrinterServiceTest, TallReceiptGoesInBandsWithOneReset)
{
    connectPrinter();
    struct Case {
        int height;
        QList<int> bands;
    };
    for (const Case &c :
        { Case { 2000, { 2000 } }, Case { 2001, { 1200, 801 } }, Case { 3601, { 1200, 1200, 1200, 1 } } }) {
        transport->chunks.clear();
        ASSERT_TRUE(test::await(service.printImage(btServiceTestReceipt(c.height)))) << c.height;
        const QByteArray bytes = transport->all();
        const auto blocks = btServiceTestBlocks(bytes);
        QList<int> rows;
        for (const auto &b : blocks) {
            rows.append(b.rows);
            EXPECT_EQ(b.widthBytes, 48); // 58 mm paper
        }
        EXPECT_EQ(rows, c.bands) << c.height;
        EXPECT_TRUE(bytes.startsWith(QByteArray("\x1b\x40", 2)));
        EXPECT_EQ(bytes.count(QByteArray("\x1b\x40\x1b\x61\x31", 5)), 1) << c.height;
        // The feed follows the last band only.
        const auto &last = blocks.last();
        EXPECT_EQ(bytes.mid(last.at + 8 + qsizetype(last.widthBytes) * last.rows), QByteArray("\n\n"));
        for (qsizetype i = 0; i + 1 < blocks.size(); ++i) {
            const auto &b = blocks[i];
            EXPECT_EQ(bytes.mid(b.at + 8 + qsizetype(b.widthBytes) * b.rows, 2), QByteArray("\x1b\x61", 2));
        }
    }
    // Each band is followed by its drain pause (150 ms a kilobyte, at least 300 ms).
    std::vector<std::chrono::milliseconds> pauses;
    for (const auto w : waitsSoFar()) {
        if (w != 12ms) {
            pauses.push_back(w);
        }
    }
    EXPECT_EQ(pauses.size(), 4u + 2u);
    for (const auto p : pauses) {
        EXPECT_GE(p, 300ms);
        EXPECT_LE(p, 3000ms);
    }
}

TEST_F(PrinterServiceTest, RawSendWaitsForThePrintInProgress)
{
    connectPrinter();
    delay->holds = true;
    bool printed = false;
    bool kicked = false;
    auto print
        = [&]() -> QCoro::Task<void> { printed = co_await service.printImage(btServiceTestReceipt(2001)); };
    auto kick = [&]() -> QCoro::Task<void> {
        kicked = co_await service.sendRawBytes(QByteArray("\x1b\x70\x00", 3));
    };
    startDetached(print(), QStringLiteral("print"));
    startDetached(kick(), QStringLiteral("kick"));
    for (int i = 0; i < 10000 && !(printed && kicked); ++i) {
        delay->release();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(printed);
    ASSERT_TRUE(kicked);
    EXPECT_EQ(transport->chunks.last(), QByteArray("\x1b\x70\x00", 3));
    EXPECT_EQ(transport->all().count(QByteArray("\x1b\x70\x00", 3)), 1);
}

TEST_F(PrinterServiceTest, DrawerLimitCountsFromItsOwnSend)
{
    connectPrinter();
    delay->holds = true;
    bool printed = false;
    std::optional<bool> kicked;
    auto print
        = [&]() -> QCoro::Task<void> { printed = co_await service.printImage(btServiceTestReceipt(2001)); };
    auto kick = [&]() -> QCoro::Task<void> {
        kicked = co_await service.sendRawBytesWithin(QByteArray("\x1b\x70\x00", 3), 50ms);
    };
    startDetached(print(), QStringLiteral("print"));
    startDetached(kick(), QStringLiteral("kick"));
    // The print holds the printer well past the kick's limit.
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 150) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_FALSE(kicked.has_value());
    for (int i = 0; i < 10000 && !(printed && kicked); ++i) {
        delay->release();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(printed);
    EXPECT_EQ(kicked, true);
    EXPECT_EQ(transport->chunks.last(), QByteArray("\x1b\x70\x00", 3));
}

TEST_F(PrinterServiceTest, DisconnectedTextFailsAtOnceButAPrintTriesTheRememberedPrinter)
{
    store.setString(bluetooth_keys::address, QStringLiteral("AA:01"));
    store.setString(bluetooth_keys::name, QStringLiteral("PT-210"));
    test::await(service.restoreSavedPrinter());
    EXPECT_FALSE(test::await(service.printText(QStringLiteral("hello"))));
    EXPECT_TRUE(transport->connects.isEmpty());

    transport->acceptConnect = false;
    EXPECT_FALSE(test::await(service.printWidget(PrintView {})));
    EXPECT_EQ(transport->connects, QStringList({ QStringLiteral("PT-210") }));
    EXPECT_TRUE(transport->chunks.isEmpty());
}

TEST_F(PrinterServiceTest, InitializeReconnectsOnlyWhileTheLinkIsDown)
{
    store.setString(bluetooth_keys::address, QStringLiteral("AA:01"));
    store.setString(bluetooth_keys::name, QStringLiteral("PT-210"));
    test::await(service.initialize());
    EXPECT_TRUE(service.isConnected());
    test::await(service.initialize());
    EXPECT_EQ(transport->connects.size(), 1);

    // "none" says nothing; any other status than connected is a lost link.
    QSignalSpy status(&service, &ReceiptPrinter::connectionStatusChanged);
    transport->status("none");
    EXPECT_TRUE(service.isConnected());
    EXPECT_EQ(status.count(), 0);
    transport->status("disconnected");
    EXPECT_FALSE(service.isConnected());
    test::await(service.initialize());
    EXPECT_EQ(transport->connects.size(), 2);
}

TEST_F(PrinterServiceTest, ScanNeedsTheAdapterAndKeepsNamedDevices)
{
    transport->adapter = false;
    EXPECT_THROW(test::await(service.scanForPrinters()), BluetoothDisabledError);
    transport->adapter = std::nullopt; // unknown counts as off
    EXPECT_THROW(test::await(service.scanForPrinters()), BluetoothDisabledError);
    transport->adapter = true;
    transport->paired
        = { { QStringLiteral("1"), QString(), {} }, { QStringLiteral("2"), QStringLiteral("PT-210"), -40 } };
    const auto found = test::await(service.scanForPrinters());
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0], (BluetoothPrinter { QStringLiteral("2"), QStringLiteral("PT-210"), std::nullopt }));
}

TEST_F(PrinterServiceTest, EnablingAsksOnlyWhenTheAdapterIsOff)
{
    struct Case {
        const char *name;
        std::optional<bool> before;
        std::optional<bool> after;
        bool answer;
        int requests;
    };
    const QList<Case> cases = {
        { "no adapter", std::nullopt, std::nullopt, false, 0 },
        { "already on", true, true, true, 0 },
        { "turned on", false, true, true, 1 },
        { "stays off", false, false, false, 1 },
    };
    for (const auto &c : cases) {
        transport->adapter = c.before;
        transport->adapterAfterRequest = c.after;
        transport->powerOnRequests = 0;
        const auto waitsBefore = delay->waits().size();
        EXPECT_EQ(test::await(service.requestBluetoothEnable()), c.answer) << c.name;
        EXPECT_EQ(transport->powerOnRequests, c.requests) << c.name;
        EXPECT_EQ(delay->waits().size() - waitsBefore, size_t(c.requests)) << c.name;
    }
}

TEST_F(PrinterServiceTest, ConnectingAnotherPrinterLeavesTheFirst)
{
    connectPrinter();
    ASSERT_TRUE(
        test::await(service.connectToPrinter({ QStringLiteral("BB:02"), QStringLiteral("MP-80"), {} })));
    EXPECT_EQ(transport->disconnects, 1);
    EXPECT_EQ(store.getString(bluetooth_keys::address), QStringLiteral("BB:02"));
    EXPECT_EQ(service.printerName(), QStringLiteral("MP-80"));
    // A refused connection keeps what was remembered.
    transport->acceptConnect = false;
    EXPECT_FALSE(test::await(service.connectToPrinter({ QStringLiteral("CC:03"), QStringLiteral("X"), {} })));
    EXPECT_EQ(store.getString(bluetooth_keys::address), QStringLiteral("BB:02"));
}

} // namespace
