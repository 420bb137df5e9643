#include "core/barcode/barcode_scanner_service.h"
#include "core/settings/preference_store.h"
#include "support/async.h"
#include "support/log_capture.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace korvo {
namespace {
namespace barcode_scanner_service_test {

// Fires only when the test says the silence is over.
class BleHandTimer : public ScanTimer {
public:
    void start(std::chrono::milliseconds interval, std::function<void()> onTimeout) override
    {
        last = interval;
        m_callback = std::move(onTimeout);
    }
    void stop() override { m_callback = nullptr; }
    bool running() const { return bool(m_callback); }
    void fire()
    {
        if (auto callback = std::exchange(m_callback, nullptr)) {
            callback();
        }
    }
    std::chrono::milliseconds last { 0 };

private:
    std::function<void()> m_callback;
};

struct AssemblerFixture {
    BleHandTimer *timer = new BleHandTimer;
    QStringList readings;
    BleBarcodeAssembler assembler { [this](const QString &r) { readings.append(r); },
        std::unique_ptr<ScanTimer>(timer) };
};

TEST(BleBarcodeAssembler, JoinsPacketsUntilAnEndByteOrASilence)
{
    AssemblerFixture f;
    f.assembler.add("12");
    f.assembler.add("34");
    f.assembler.add("5\r\n");
    EXPECT_EQ(f.readings, QStringList { QStringLiteral("12345") });
    EXPECT_FALSE(f.timer->running());

    f.assembler.add({});
    f.assembler.add("  67890 ");
    ASSERT_TRUE(f.timer->running());
    EXPECT_EQ(f.timer->last, std::chrono::milliseconds(60));
    f.timer->fire();
    EXPECT_EQ(f.readings.last(), QStringLiteral("67890"));

    // Blanks alone are no reading; two readings in one packet are two.
    f.assembler.add("   \nA1\rB2\n");
    EXPECT_EQ(f.readings.mid(2), (QStringList { QStringLiteral("A1"), QStringLiteral("B2") }));
}

TEST(BleBarcodeAssembler, DropsMoreThan512BytesWithoutAnEnd)
{
    AssemblerFixture f;
    f.assembler.add(QByteArray(300, '1'));
    f.assembler.add(QByteArray(300, '2'));
    EXPECT_FALSE(f.timer->running());
    f.timer->fire();
    f.assembler.add("\r");
    EXPECT_TRUE(f.readings.isEmpty());

    f.assembler.add(QByteArray(512, '7'));
    f.timer->fire();
    ASSERT_EQ(f.readings.size(), 1);
    EXPECT_EQ(f.readings[0].size(), 512);
    // Malformed UTF-8 is replaced, not a failure.
    f.assembler.add("A\xff\n");
    EXPECT_EQ(f.readings.last(), QStringLiteral("A\uFFFD"));
}

// A central whose devices and links the test scripts.
class FakeLink : public BleLink {
public:
    QList<BleCharacteristicInfo> chars;
    std::function<void(QByteArray)> notify;
    std::function<void()> dropped;
    std::optional<BleCharacteristicInfo> subscribed;
    bool connected = true;
    int *disconnects = nullptr;

    QList<BleCharacteristicInfo> characteristics() const override { return chars; }
    QCoro::Task<void> subscribe(
        BleCharacteristicInfo target, std::function<void(QByteArray)> onValue) override
    {
        subscribed = target;
        notify = std::move(onValue);
        co_return;
    }
    void unsubscribe() override { notify = nullptr; }
    bool isConnected() const override { return connected; }
    void onDisconnected(std::function<void()> callback) override { dropped = std::move(callback); }
    QCoro::Task<void> disconnect() override
    {
        ++*disconnects;
        co_return;
    }
};

class FakeCentral : public BleCentral {
public:
    bool on = true;
    QList<BleDevice> scanned, bonded, system;
    QList<BleCharacteristicInfo> chars;
    QStringList unreachable;
    FakeLink *lastLink = nullptr;
    int connects = 0;
    int disconnects = 0;

    bool adapterOn() override { return on; }
    void requestAdapterOn() override { on = true; }
    QCoro::Task<bool> requestPermissions() override { co_return true; }
    void stopScan() override { }
    QCoro::Task<QList<BleDevice>> scan(std::chrono::milliseconds) override { co_return scanned; }
    QList<BleDevice> bondedDevices() override { return bonded; }
    QList<BleDevice> systemDevices() override { return system; }
    QCoro::Task<std::unique_ptr<BleLink>> connect(BleDevice device, std::chrono::milliseconds) override
    {
        ++connects;
        if (unreachable.contains(device.id)) {
            throw std::runtime_error("out of range");
        }
        auto link = std::make_unique<FakeLink>();
        link->chars = chars;
        link->disconnects = &disconnects;
        lastLink = link.get();
        co_return link;
    }
};

const BleCharacteristicInfo kBattery { QStringLiteral("180f"), QStringLiteral("2a19"), true };
const BleCharacteristicInfo kUart { QStringLiteral("ffe0"), QStringLiteral("ffe1"), true };

struct ServiceFixture {
    std::shared_ptr<FakeCentral> central = std::make_shared<FakeCentral>();
    MemoryPreferenceStore store;
    std::shared_ptr<test::VirtualClock> clock = std::make_shared<test::VirtualClock>();
    std::vector<BleHandTimer *> timers;
    QStringList published;
    std::unique_ptr<BarcodeScannerService> service;

    ServiceFixture()
    {
        BarcodeScannerService::Inputs in;
        in.central = central;
        in.store = &store;
        // The UART-like characteristic, as the printing picker would choose.
        in.picker = [](const QList<BleCharacteristicInfo> &chars) -> std::optional<int> {
            const auto at = chars.indexOf(kUart);
            return at < 0 ? std::nullopt : std::optional<int>(int(at));
        };
        in.delay = clock;
        in.timers = [this] {
            timers.push_back(new BleHandTimer);
            return std::unique_ptr<ScanTimer>(timers.back());
        };
        service = std::make_unique<BarcodeScannerService>(std::move(in));
        QObject::connect(service.get(), &BarcodeScannerService::barcodeScanned,
            [this](const QString &code) { published.append(code); });
    }
};

TEST(BarcodeScannerService, ConnectsReadsTheChosenCharacteristicAndRemembersTheScanner)
{
    ServiceFixture f;
    f.central->chars = { kBattery, kUart };
    ASSERT_TRUE(test::await(f.service->connectToScanner({ QStringLiteral("AA:01"), QStringLiteral("Gun") })));
    EXPECT_TRUE(f.service->isConnected());
    EXPECT_EQ(f.central->lastLink->subscribed, kUart);
    EXPECT_EQ(f.store.getString(BarcodeScannerService::kAddressKey), QStringLiteral("AA:01"));
    EXPECT_EQ(f.store.getString(BarcodeScannerService::kNameKey), QStringLiteral("Gun"));

    f.central->lastLink->notify("48");
    f.central->lastLink->notify("00\r\n");
    EXPECT_EQ(f.published, QStringList { QStringLiteral("4800") });

    // The device going away leaves the remembered scanner in place.
    f.central->lastLink->dropped();
    EXPECT_FALSE(f.service->isConnected());
    EXPECT_FALSE(f.service->checkScannerConnection());
    EXPECT_EQ(f.service->savedAddress(), QStringLiteral("AA:01"));

    // A scanner without a characteristic the picker takes connects but stays silent.
    f.central->chars = { kBattery };
    ASSERT_TRUE(
        test::await(f.service->connectToScanner({ QStringLiteral("BB:02"), QStringLiteral("Mute") })));
    EXPECT_EQ(f.central->disconnects, 1);
    EXPECT_FALSE(f.central->lastLink->subscribed);
    EXPECT_TRUE(f.service->checkScannerConnection());

    test::await(f.service->disconnect());
    f.service->clearSavedScanner();
    EXPECT_FALSE(f.service->isConnected());
    EXPECT_FALSE(f.store.getString(BarcodeScannerService::kAddressKey));
    EXPECT_FALSE(f.service->savedName());
}

TEST(BarcodeScannerService, InitializeForgetsAScannerNoLongerBondedButKeepsOneOutOfRange)
{
    for (const bool bonded : { false, true }) {
        ServiceFixture f;
        test::await(f.store.setString(BarcodeScannerService::kAddressKey, QStringLiteral("AA:01")));
        test::await(f.store.setString(BarcodeScannerService::kNameKey, QStringLiteral("Gun")));
        if (bonded) {
            f.central->bonded = { { QStringLiteral("AA:01"), QStringLiteral("Gun") } };
            f.central->unreachable = { QStringLiteral("AA:01") };
        }
        test::LogCapture log;
        test::await(f.service->initialize());
        EXPECT_FALSE(f.service->isConnected()) << bonded;
        EXPECT_EQ(f.service->savedAddress().has_value(), bonded) << bonded;
        EXPECT_EQ(f.store.getString(BarcodeScannerService::kAddressKey).has_value(), bonded) << bonded;
        EXPECT_EQ(f.central->connects, bonded ? 1 : 0);
        EXPECT_EQ(log.linesStartingWith(QStringLiteral("Error reconnecting to saved scanner: ")).size(),
            bonded ? 0 : 1);
    }
}

TEST(BarcodeScannerService, ListsNamedScannersOnceAndNeedsBluetoothOn)
{
    ServiceFixture f;
    f.central->scanned
        = { { QStringLiteral("1"), QStringLiteral("Gun") }, { QStringLiteral("2"), QString() } };
    f.central->bonded = { { QStringLiteral("3"), QStringLiteral("Desk") },
        { QStringLiteral("1"), QStringLiteral("Gun 2") } };
    f.central->system = { { QStringLiteral("2"), QStringLiteral("Ring") } };
    const QList<BleDevice> devices = test::await(f.service->scanForScanners());
    EXPECT_EQ(devices,
        (QList<BleDevice> { { QStringLiteral("1"), QStringLiteral("Gun 2") },
            { QStringLiteral("2"), QStringLiteral("Ring") },
            { QStringLiteral("3"), QStringLiteral("Desk") } }));

    f.central->on = false;
    try {
        test::await(f.service->scanForScanners());
        ADD_FAILURE() << "scanned with Bluetooth off";
    } catch (const std::runtime_error &error) {
        EXPECT_NE(std::string(error.what()).find("Bluetooth is not enabled"), std::string::npos);
    }
    // Switching on waits two seconds before it looks again.
    auto enabling = f.service->requestBluetoothEnable();
    ASSERT_EQ(f.clock->requested.size(), 1u);
    EXPECT_EQ(f.clock->requested.back(), std::chrono::milliseconds(2000));
    f.clock->advance(std::chrono::milliseconds(2000));
    EXPECT_TRUE(test::await(std::move(enabling)));
}

} // namespace barcode_scanner_service_test
} // namespace
} // namespace korvo
