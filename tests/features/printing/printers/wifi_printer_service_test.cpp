#include "features/printing/printers/wifi_test_rig.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvo;
using namespace korvo::printing;
using korvo::test::describeEscPos;

namespace {

QImage wifiTestImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::black);
    return image;
}

} // namespace

TEST(WifiPrinter, NothingGoesOutWhileDisconnected)
{
    test::WifiTestRig rig;
    EXPECT_FALSE(test::await(rig.printer.printImage(wifiTestImage(576, 10))));
    EXPECT_FALSE(test::await(rig.printer.printText(QStringLiteral("hello"))));
    EXPECT_FALSE(test::await(rig.printer.sendRawBytes(QByteArray("\x1b\x40", 2))));
    QTest::qWait(50);
    EXPECT_EQ(rig.fake.connections(), 0);
}

TEST(WifiPrinter, ImagesGoAsOneRasterUpTo2000RowsAndInSlicesOf1000Beyond)
{
    const struct {
        PrintPaperSize paper;
        int rows;
        int feed;
        const char *expected;
    } cases[] = {
        { PrintPaperSize::mm58, 10, 2, "reset raster:48x10 feed:2" },
        { PrintPaperSize::mm80, 2000, 2, "reset raster:72x2000 feed:2" },
        { PrintPaperSize::a4, 10, 0, "reset raster:100x10 feed:0" },
        { PrintPaperSize::a5, 10, 300, "reset raster:71x10" },
        { PrintPaperSize::mm80, 2001, 3, "reset raster:72x1000*2 raster:72x1 feed:3" },
    };
    for (const auto &c : cases) {
        test::WifiTestRig rig;
        test::await(rig.settings.setPaperSize(c.paper));
        test::await(rig.settings.setPaperFeedLines(c.feed));
        ASSERT_TRUE(rig.connect());
        EXPECT_TRUE(test::await(rig.printer.printImage(wifiTestImage(widthPx(c.paper), c.rows))));
        EXPECT_EQ(rig.received(QString::fromLatin1(c.expected)).toStdString(), c.expected);
        // A pause between slices, none after the last.
        EXPECT_EQ(rig.delay->waits().size(), c.rows > 2000 ? 2u : 0u);
    }
}

TEST(WifiPrinter, TestPrintAndTextGoAsPrinterCharactersOnlyWhenPlainAscii)
{
    const struct {
        QString text;
        const char *expected;
    } cases[] = {
        { QStringLiteral("Wifi Printer Test"), "reset text:Wifi Printer Test feed:2 lf*5 fullcut" },
        // Control characters never reach the printer.
        { QStringLiteral("A\x1b@B\x07"), "reset text:A?@B? feed:2 lf*5 fullcut" },
        { QStringLiteral("It\u2019s \u2022 done"), "reset text:It's . done feed:2 lf*5 fullcut" },
    };
    for (const auto &c : cases) {
        test::WifiTestRig rig;
        ASSERT_TRUE(rig.connect());
        EXPECT_TRUE(test::await(rig.printer.printText(c.text)));
        EXPECT_EQ(rig.received(QString::fromLatin1(c.expected)).toStdString(), c.expected);
    }
    test::WifiTestRig rig;
    ASSERT_TRUE(rig.connect());
    ASSERT_TRUE(test::await(rig.printer.testPrint()));
    rig.received(QStringLiteral("reset text:Wifi Printer Test feed:2 lf*5 fullcut"));
    EXPECT_EQ(rig.fake.bytes().toHex(' '),
        QByteArray(
            "1b 40 1b 24 00 00 1c 2e 57 69 66 69 20 50 72 69 6e 74 65 72 20 54 65 73 74 0a 1b 64 02 0a 0a 0a "
            "0a 0a 1d 56 30"));
}

TEST(WifiPrinter, ASliceThatDoesNotGoOutEndsTheReceiptAndTheNextJobReconnects)
{
    test::WifiTestRig rig;
    ASSERT_TRUE(rig.connect());
    rig.fake.closeAfter(2 + 8 + 72 * 1000); // the first slice, then the printer drops the line
    rig.delay->onWait = [](int) { QTest::qWait(100); };
    EXPECT_FALSE(test::await(rig.printer.printImage(wifiTestImage(576, 2500))));
    EXPECT_TRUE(describeEscPos(rig.fake.bytes()).startsWith(QStringLiteral("reset raster:72x1000")));
    EXPECT_FALSE(describeEscPos(rig.fake.bytes()).contains(QStringLiteral("feed")));

    rig.fake.clear();
    EXPECT_TRUE(test::await(rig.printer.sendRawBytes(QByteArray::fromHex("1b7001 19fa"))));
    EXPECT_EQ(rig.received(QStringLiteral("kick:1")), QStringLiteral("kick:1"));
    EXPECT_EQ(rig.fake.connections(), 2);
}

TEST(WifiPrinter, ConnectRemembersThePrinterAndAFailedOneKeepsTheOldOne)
{
    test::WifiTestRig rig;
    QSignalSpy status(&rig.printer, &ReceiptPrinter::connectionStatusChanged);
    ASSERT_TRUE(rig.connect());
    EXPECT_TRUE(rig.printer.isConnected());
    EXPECT_EQ(rig.store.getString(QStringLiteral("wifi_printer_ip")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(rig.store.getInt(QStringLiteral("wifi_printer_port")), rig.fake.port());
    EXPECT_EQ(rig.printer.printerName(), QStringLiteral("Counter"));

    // A port nobody listens on.
    test::FakeNetworkPrinter gone;
    const int closedPort = gone.port();
    gone.shutDown();
    EXPECT_FALSE(test::await(rig.printer.connect(QStringLiteral("127.0.0.1"), closedPort, std::nullopt)));
    EXPECT_FALSE(rig.printer.isConnected());
    EXPECT_EQ(rig.store.getInt(QStringLiteral("wifi_printer_port")), rig.fake.port());
    ASSERT_GE(status.count(), 2);
    EXPECT_FALSE(status.last().at(0).toBool());

    // A fresh start connects to the remembered printer again.
    WifiPrinterService restarted(rig.store, rig.settings, rig.delay);
    test::await(restarted.initialize());
    EXPECT_TRUE(restarted.isConnected());
    // Initialising again before a print keeps the open connection.
    const int connections = rig.fake.connections();
    test::await(restarted.initialize());
    EXPECT_TRUE(restarted.isConnected());
    QTest::qWait(20);
    EXPECT_EQ(rig.fake.connections(), connections);

    // No port remembered: no connection.
    test::await(rig.store.remove(QStringLiteral("wifi_printer_port")));
    WifiPrinterService noPort(rig.store, rig.settings, rig.delay);
    test::await(noPort.initialize());
    EXPECT_FALSE(noPort.isConnected());
}
