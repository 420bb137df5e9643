#include "features/printing/data/labels/usb_label_printer_link.h"
#include "support/async.h"

#include <gtest/gtest.h>

namespace {
namespace usb_label_printer_link_test {

using namespace korvo::printing::usb_label_printer;

constexpr int kUsbTestPrinterClass = 7;
constexpr int kUsbTestVendorClass = 255;
constexpr std::uint8_t kBulk = 2;
constexpr std::uint8_t kInterrupt = 3;

UsbAltSettingInfo usbTestSetting(int number, int alt, int cls, std::vector<UsbEndpointInfo> endpoints)
{
    UsbAltSettingInfo info;
    info.interfaceNumber = number;
    info.altSetting = alt;
    info.interfaceClass = cls;
    info.endpoints = std::move(endpoints);
    return info;
}

TEST(UsbLabelPrinter, FindsThePrinterInterfacesBulkOutEndpoint)
{
    // A composite device: a vendor interface with its own bulk OUT, then the printer interface
    // whose first alternate setting only reads (bulk IN) and whose second also writes.
    const std::vector<UsbAltSettingInfo> composite {
        usbTestSetting(0, 0, kUsbTestVendorClass, { { 0x01, kBulk } }),
        usbTestSetting(1, 0, kUsbTestPrinterClass, { { 0x82, kBulk }, { 0x03, kInterrupt } }),
        usbTestSetting(1, 1, kUsbTestPrinterClass, { { 0x82, kBulk }, { 0x04, kBulk } }),
    };
    EXPECT_EQ(printerBulkOut(composite), (UsbPrinterEndpoint { 1, 1, 0x04 }));
    EXPECT_EQ(printerBulkOut({ composite[0], composite[1] }), std::nullopt);
    EXPECT_EQ(printerBulkOut({}), std::nullopt);
}

TEST(UsbLabelPrinter, RemembersPrintersByIdsAndSerial)
{
    const UsbPrinterId withSerial { 0x0fe6, 0x811e, QStringLiteral("A1:B2") };
    EXPECT_EQ(addressOf(withSerial), QStringLiteral("0fe6:811e:A1:B2"));
    EXPECT_EQ(parseAddress(addressOf(withSerial)), withSerial);
    EXPECT_EQ(parseAddress(QStringLiteral("0FE6:811E")), (UsbPrinterId { 0x0fe6, 0x811e, {} }));
    for (const char *bad : { "", "fe6:811e", "0fe6-811e", "0fe6:811e5", "zzzz:811e", "Label printer" }) {
        EXPECT_EQ(parseAddress(QString::fromLatin1(bad)), std::nullopt) << bad;
    }
    EXPECT_TRUE(matches({ 0x0fe6, 0x811e, {} }, withSerial));
    EXPECT_TRUE(matches(withSerial, withSerial));
    EXPECT_FALSE(matches({ 0x0fe6, 0x811e, QStringLiteral("other") }, withSerial));
    EXPECT_FALSE(matches({ 0x0fe6, 0x811f, {} }, withSerial));
}

// The real link on a machine without the printer: nothing matches, and a program sent without
// an open printer fails loudly instead of vanishing.
TEST(UsbLabelPrinter, WithoutThePrinterNothingOpensAndNothingIsSent)
{
    korvo::printing::UsbLabelPrinterLink link;
    bool usable = true;
    try {
        korvo::test::await(link.scan(std::chrono::milliseconds(0)));
        EXPECT_FALSE(
            korvo::test::await(link.open({ QStringLiteral("Label"), QStringLiteral("ffff:fffe:none") })));
    } catch (const std::runtime_error &) {
        usable = false; // no USB support in this sandbox
    }
    EXPECT_FALSE(
        korvo::test::await(link.open({ QStringLiteral("Label"), QStringLiteral("not an address") })));
    EXPECT_THROW(korvo::test::await(link.send(QByteArray("PRINT 1,1\n"))), std::runtime_error);
    korvo::test::await(link.close());
    SUCCEED() << (usable ? "libusb available" : "libusb unavailable");
}

} // namespace usb_label_printer_link_test
} // namespace
