#include "core/settings/preference_store.h"
#include "features/printing/data/labels/barcode_printer_service.h"
#include "features/printing/data/labels/ble_label_printer_link.h"
#include "features/printing/data/printers/ble/ble_printer_channel.h"
#include "features/printing/data/printers/ble/ble_printer_link.h"
#include "support/async.h"
#include "support/manual_delay.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
namespace barcode_printer_service_test {

using namespace korvo;
using namespace korvo::printing;
using namespace std::chrono_literals;
namespace keys = barcode_printer_keys;

// Records what the service asks of a transport; opens may be held until `release`.
class FakeLabelLink : public LabelPrinterLink {
public:
    FakeLabelLink() { gate->holds = true; }
    QCoro::Task<std::vector<LabelPrinterDevice>> scan(std::chrono::milliseconds) override { co_return found; }
    QCoro::Task<bool> open(LabelPrinterDevice device) override
    {
        opened.push_back(device);
        if (holdOpens) {
            co_await gate->wait(0ms);
        }
        co_return openResult;
    }
    QCoro::Task<void> close() override
    {
        ++closes;
        co_return;
    }
    QCoro::Task<bool> send(QByteArray bytes) override
    {
        sent.append(bytes);
        if (throwOnSend == sent.size()) {
            throw std::runtime_error("pipe broke");
        }
        co_return failOnSend != sent.size();
    }
    void release() { gate->release(); }
    bool reportsConnection() const override { return reports; }

    std::vector<LabelPrinterDevice> found;
    std::vector<LabelPrinterDevice> opened;
    QList<QByteArray> sent;
    int closes = 0;
    bool holdOpens = false;
    bool openResult = true;
    int failOnSend = 0; // 1-based send that answers false
    int throwOnSend = 0;
    bool reports = false;
    std::shared_ptr<test::ManualDelay> gate = std::make_shared<test::ManualDelay>();
};

QCoro::Task<QString> printerTestCurrency()
{
    co_return QStringLiteral("DA");
}

struct PrinterTestRig {
    explicit PrinterTestRig(BarcodePrinterTransport transport = BarcodePrinterTransport::usb)
        : service(transport, link, store, delay, { printerTestCurrency, [] { return 9; } })
    {
        delay->holds = false;
    }
    std::shared_ptr<FakeLabelLink> link = std::make_shared<FakeLabelLink>();
    MemoryPreferenceStore store;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    BarcodePrinterService service;

    void connected()
    {
        ASSERT_TRUE(test::await(service.connect({ QStringLiteral("Label"), QStringLiteral("0fe6:811e") })));
    }
};

db::Product printerTestProduct(qint64 id, const char *barcode, const char *name = "Tea")
{
    db::Product p;
    p.id = id;
    p.barcode = QString::fromLatin1(barcode);
    p.name = QString::fromUtf8(name);
    p.sellingPrice = 12.5;
    return p;
}

TEST(BarcodePrinterService, StartsFromDefaultSettingsAndHoldsDensity)
{
    PrinterTestRig rig;
    test::await(rig.service.initialize());
    EXPECT_EQ(std::tuple(rig.service.labelWidthMm(), rig.service.labelHeightMm(), rig.service.labelGapMm(),
                  rig.service.printDensity(), rig.service.copiesFromStock()),
        std::tuple(50, 30, 2, 8, false));
    EXPECT_TRUE(rig.link->opened.empty()); // nothing remembered, nothing reconnected
    test::await(rig.service.setPrintDensity(0));
    EXPECT_EQ(rig.store.getInt(keys::density), 1);
    test::await(rig.service.setPrintDensity(20));
    EXPECT_EQ(rig.store.getInt(keys::density), 15);
    EXPECT_FALSE(rig.store.getString(keys::address)); // no printer yet, none written
}

TEST(BarcodePrinterService, ConnectingTwiceAtOnceOpensTheLinkOnce)
{
    PrinterTestRig rig;
    rig.delay->holds = true; // the connect time limit never fires here
    rig.link->holdOpens = true;
    const LabelPrinterDevice device { QStringLiteral("Label"), QStringLiteral("0fe6:811e") };
    std::optional<bool> first;
    std::optional<bool> second;
    auto runFirst = [&]() -> QCoro::Task<> { first = co_await rig.service.connect(device); };
    auto runSecond = [&]() -> QCoro::Task<> { second = co_await rig.service.connect(device); };
    auto a = runFirst();
    auto b = runSecond();
    QCoreApplication::processEvents();
    rig.link->release();
    for (int i = 0; i < 20 && !(first && second); ++i) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(first, true);
    EXPECT_EQ(second, true);
    EXPECT_EQ(rig.link->opened.size(), 1u);
    EXPECT_TRUE(rig.service.isConnected());
    EXPECT_EQ(rig.service.connectionState(), true);
    EXPECT_EQ(rig.store.getString(keys::address), QStringLiteral("0fe6:811e"));
    EXPECT_EQ(rig.store.getString(keys::name), QStringLiteral("Label"));
}

TEST(BarcodePrinterService, AConnectThatTimesOutOrIsRefusedLeavesItDisconnected)
{
    PrinterTestRig rig;
    rig.link->holdOpens = true; // never answers; the delay ends at once
    EXPECT_FALSE(test::await(rig.service.connect({ QStringLiteral("Label"), QStringLiteral("0fe6:811e") })));
    EXPECT_EQ(rig.delay->waits(), (std::vector<std::chrono::milliseconds> { 8000ms }));
    EXPECT_FALSE(rig.service.isConnected());
    EXPECT_EQ(rig.link->closes, 1);

    PrinterTestRig refused;
    refused.link->openResult = false;
    EXPECT_FALSE(
        test::await(refused.service.connect({ QStringLiteral("Label"), QStringLiteral("0fe6:811e") })));
    EXPECT_EQ(refused.service.connectionState(), false);
    EXPECT_FALSE(refused.store.getString(keys::address));
}

TEST(BarcodePrinterService, InitializeReconnectsToTheRememberedPrinter)
{
    PrinterTestRig rig;
    test::await(rig.store.setString(keys::address, QStringLiteral("0fe6:811e:42")));
    test::await(rig.store.setString(keys::name, QStringLiteral("Shelf printer")));
    test::await(rig.service.initialize());
    for (int i = 0; i < 20 && !rig.service.isConnected(); ++i) {
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(rig.link->opened.size(), 1u);
    EXPECT_EQ(rig.link->opened.front(),
        (LabelPrinterDevice { QStringLiteral("Shelf printer"), QStringLiteral("0fe6:811e:42") }));
    EXPECT_TRUE(rig.service.isConnected());
}

TEST(BarcodePrinterService, PrintsOnTheLoadedRollWithTheCompanysMoney)
{
    PrinterTestRig rig;
    rig.connected();
    test::await(rig.service.setLabelSize(40, 20, 3));
    LabelTemplate t; // 50 x 30 mm
    t.priceTrimZeros = true;
    ASSERT_TRUE(test::await(rig.service.printProductBarcodeSimple(
        QStringLiteral("Shop"), std::nullopt, printerTestProduct(1, "12"), 2, t)));
    ASSERT_EQ(rig.link->sent.size(), 1);
    const QByteArray program = rig.link->sent.front();
    EXPECT_TRUE(program.startsWith("SIZE 40 mm,20 mm\nGAP 3 mm,0\n")) << program.constData();
    EXPECT_TRUE(program.contains("\"12.5 DA\"")) << program.constData(); // decimals held to 4, trimmed
    EXPECT_TRUE(program.endsWith("PRINT 2,1\n"));
}

TEST(BarcodePrinterService, ABatchStopsAtTheFirstFailedLabel)
{
    PrinterTestRig usb;
    usb.connected();
    usb.link->failOnSend = 2;
    const std::vector<db::Product> three { printerTestProduct(1, "11"), printerTestProduct(2, "22"),
        printerTestProduct(3, "33") };
    EXPECT_FALSE(test::await(usb.service.printMultipleProducts({}, {}, three, {}, LabelTemplate())));
    EXPECT_EQ(usb.link->sent.size(), 2);
    EXPECT_FALSE(usb.service.isConnected());
    EXPECT_TRUE(usb.delay->waits().empty()); // no pause over USB
    EXPECT_FALSE(test::await(usb.service.printSampleLabel(placeholderLabelSample(), LabelTemplate())));

    PrinterTestRig bluetooth(BarcodePrinterTransport::bluetooth);
    bluetooth.connected();
    const QHash<qint64, int> copies { { 2, 4 } };
    EXPECT_TRUE(
        test::await(bluetooth.service.printMultipleProducts({}, {}, { three[0], three[1] }, copies, {})));
    EXPECT_EQ(bluetooth.delay->waits(), (std::vector<std::chrono::milliseconds> { 100ms, 100ms }));
    EXPECT_TRUE(bluetooth.link->sent[0].endsWith("PRINT 1,1\n"));
    EXPECT_TRUE(bluetooth.link->sent[1].endsWith("PRINT 4,1\n"));

    PrinterTestRig noCode;
    noCode.connected();
    EXPECT_FALSE(test::await(noCode.service.printMultipleProducts(
        {}, {}, { printerTestProduct(1, ""), printerTestProduct(2, "22") }, {}, LabelTemplate())));
    EXPECT_TRUE(noCode.link->sent.isEmpty());
}

TEST(BarcodePrinterService, ASendThatThrowsDropsTheConnection)
{
    PrinterTestRig rig;
    rig.connected();
    rig.link->throwOnSend = 1;
    EXPECT_FALSE(test::await(rig.service.printSampleLabel(placeholderLabelSample(), LabelTemplate())));
    EXPECT_FALSE(rig.service.isConnected());
    EXPECT_EQ(rig.service.connectionState(), false);
    // The link counts as closed: a later disconnect does not close it twice.
    const int closes = rig.link->closes;
    test::await(rig.service.disconnect());
    EXPECT_EQ(rig.link->closes, closes);
}

TEST(BarcodePrinterService, FollowsTheConnectionAWirelessLinkReports)
{
    PrinterTestRig ble(BarcodePrinterTransport::ble);
    ble.link->reports = true;
    test::await(ble.service.initialize());
    ble.connected();
    Q_EMIT ble.link->connectionChanged(true); // only a drop counts for BLE
    EXPECT_TRUE(ble.service.isConnected());
    Q_EMIT ble.link->connectionChanged(false);
    EXPECT_FALSE(ble.service.isConnected());
    EXPECT_EQ(ble.service.connectionState(), false);

    PrinterTestRig bluetooth(BarcodePrinterTransport::bluetooth);
    bluetooth.link->reports = true;
    test::await(bluetooth.service.initialize());
    Q_EMIT bluetooth.link->connectionChanged(true);
    EXPECT_TRUE(bluetooth.service.isConnected());
    Q_EMIT bluetooth.link->connectionChanged(false);
    EXPECT_FALSE(bluetooth.service.isConnected());

    PrinterTestRig usb;
    usb.link->reports = true;
    test::await(usb.service.initialize());
    Q_EMIT usb.link->connectionChanged(true); // USB has no listener
    EXPECT_FALSE(usb.service.isConnected());
}

// The desktop has no BLE half: nothing is found, nothing connects, nothing prints.
TEST(BarcodePrinterService, OverBleOnTheDesktopNothingConnects)
{
    UnavailableBleMethodChannel platform;
    BlePrinterChannel channel(platform);
    auto link = std::make_shared<BlePrinterLink>(QStringLiteral("barcode"), channel);
    MemoryPreferenceStore store;
    BarcodePrinterService service(BarcodePrinterTransport::ble, std::make_shared<BleLabelPrinterLink>(link),
        store, std::make_shared<test::ManualDelay>(), {});
    test::await(service.initialize());
    EXPECT_TRUE(test::await(service.scanForPrinters()).empty());
    EXPECT_FALSE(test::await(service.connect({ QStringLiteral("Label"), QStringLiteral("AA:BB") })));
    EXPECT_FALSE(service.isConnected());
    EXPECT_FALSE(test::await(service.printSampleLabel(placeholderLabelSample(), LabelTemplate())));
}

} // namespace barcode_printer_service_test
} // namespace
