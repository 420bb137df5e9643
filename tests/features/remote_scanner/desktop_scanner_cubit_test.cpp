#include "features/remote_scanner/presentation/cubit/desktop_scanner_cubit.h"
#include "remote_scanner_fixture.h"

#include <chrono>

namespace korvo::test {
namespace {

using namespace std::chrono_literals;

class RsCubitTest : public RsHostFixture {
protected:
    RsCubitTest()
        : cubit(*host, bus, clock, [this] { return currentTime(); })
    {
        cubit.load();
    }
    DesktopScannerCubit cubit;
};

TEST_F(RsCubitTest, ShowQrWithTheSwitchOffRunsTheHostAndCountsDown)
{
    EXPECT_FALSE(cubit.state().running);
    await(cubit.startPairing());
    EXPECT_TRUE(cubit.state().running);
    EXPECT_FALSE(cubit.state().enabled) << "the switch stays off";
    ASSERT_TRUE(cubit.state().pairing.has_value());
    EXPECT_EQ(cubit.state().pairingSecondsLeft, 120);
    EXPECT_FALSE(cubit.state().busy);

    offsetMs = 89'500;
    clock->advance(1s);
    ASSERT_TRUE(rsWait([&] { return cubit.state().pairingSecondsLeft == 30; }));
    offsetMs = 120'000;
    clock->advance(1s);
    ASSERT_TRUE(rsWait([&] { return !cubit.state().pairing.has_value(); }));
    EXPECT_EQ(cubit.state().pairingSecondsLeft, 0);
    EXPECT_FALSE(host->hasPendingPairing()) << "the code on show no longer pairs";
    EXPECT_FALSE(config.isEnabled());
}

TEST_F(RsCubitTest, AnyPhoneConnectingClosesTheQrCard)
{
    await(host->start());
    RsPhone earlier(port());
    const QString token = pairPhone(earlier, QStringLiteral("phone-1"));
    await(cubit.startPairing());
    ASSERT_TRUE(cubit.state().pairing.has_value());
    RsPhone back(port());
    ASSERT_TRUE(authPhone(back, QStringLiteral("phone-1"), token));
    ASSERT_TRUE(rsWait([&] { return !cubit.state().pairing.has_value(); }));
    EXPECT_TRUE(cubit.state().hasConnectedDevice());
    EXPECT_TRUE(host->hasPendingPairing()) << "the pairing itself stays valid until it expires";
}

TEST_F(RsCubitTest, TestModeTakesEveryBarcodeAndNothingElseSeesIt)
{
    bool screenSaw = false;
    auto removeScreen = bus.registerSink([&](const ScannedBarcode &) {
        screenSaw = true;
        return true;
    });
    // The page registers after the screen: it is newer, so it is asked first.
    cubit.close();
    DesktopScannerCubit page(*host, bus, clock, [this] { return currentTime(); });
    page.load();
    await(host->start());
    RsPhone phone(port());
    ASSERT_FALSE(pairPhone(phone, QStringLiteral("phone-1"), QStringLiteral("Pixel")).isEmpty());
    page.startTest();
    phone.send({ { "type", "barcode" }, { "barcode", "777" } });
    ASSERT_TRUE(rsWait([&] { return page.state().testBarcode.has_value(); }));
    EXPECT_EQ(page.state().testBarcode->code, QStringLiteral("777"));
    EXPECT_EQ(page.state().testBarcode->deviceName, QStringLiteral("Pixel"));
    EXPECT_FALSE(screenSaw);
    EXPECT_TRUE(typed.isEmpty());

    page.stopTest();
    EXPECT_FALSE(page.state().testBarcode.has_value());
    phone.send({ { "type", "barcode" }, { "barcode", "778" } });
    ASSERT_TRUE(rsWait([&] { return screenSaw; }));
    page.close();
    removeScreen();
}

TEST_F(RsCubitTest, SwitchingOffClosesTheQrCardAndEveryPhoneGoesOffline)
{
    await(cubit.setEnabled(true));
    EXPECT_TRUE(cubit.state().enabled && cubit.state().running);
    RsPhone phone(port());
    ASSERT_FALSE(pairPhone(phone, QStringLiteral("phone-1")).isEmpty());
    await(cubit.startPairing());
    ASSERT_TRUE(rsWait([&] { return cubit.state().hasConnectedDevice(); }));
    await(cubit.setEnabled(false));
    EXPECT_FALSE(cubit.state().enabled || cubit.state().running);
    EXPECT_FALSE(cubit.state().pairing.has_value());
    EXPECT_TRUE(cubit.state().connectedDeviceIds.isEmpty());
    ASSERT_TRUE(phone.waitClosed());
    EXPECT_EQ(phone.closeCode, 4001);
}

TEST_F(RsCubitTest, FailuresShowTheirKeys)
{
    // An address this computer does not have: the host cannot bind any port.
    ScannerTransportOptions options;
    options.address = QHostAddress(QStringLiteral("192.0.2.1"));
    options.delay = clock;
    RemoteScannerHostService unbindable(
        bus, config, devices, identity, std::make_shared<ScannerTransport>(options));
    DesktopScannerCubit page(unbindable, bus, clock);
    page.load();
    await(page.setEnabled(true));
    EXPECT_TRUE(page.state().enabled) << "the switch shows the stored value";
    EXPECT_FALSE(page.state().running);
    EXPECT_FALSE(page.state().busy);
    EXPECT_EQ(page.state().errorKey, QStringLiteral("remote_scanner.error_server_start"));
    await(page.startPairing());
    EXPECT_EQ(page.state().errorKey, QStringLiteral("remote_scanner.error_pairing_failed"));
    EXPECT_FALSE(page.state().pairing.has_value());
    page.close();
}

TEST_F(RsCubitTest, RemovingAConnectedPhoneRemovesItsTile)
{
    await(host->start());
    RsPhone phone(port());
    ASSERT_FALSE(pairPhone(phone, QStringLiteral("phone-1")).isEmpty());
    ASSERT_TRUE(
        rsWait([&] { return cubit.state().devices.size() == 1 && cubit.state().hasConnectedDevice(); }));
    await(cubit.removeDevice(QStringLiteral("phone-1")));
    EXPECT_TRUE(cubit.state().devices.isEmpty());
    ASSERT_TRUE(phone.waitClosed());
    EXPECT_EQ(phone.closeCode, 4403);
    ASSERT_TRUE(rsWait([&] { return !cubit.state().hasConnectedDevice(); }));
}

} // namespace
} // namespace korvo::test
