#include "features/printing/printers/wifi_test_rig.h"

#include <gtest/gtest.h>

using namespace korvo;
using korvo::test::describeEscPos;

TEST(WifiPrinter, ArabicAndAccentedTextIsDrawnNeverSentAsCharacters)
{
    for (const QString &text : { QStringLiteral("شكرا لزيارتكم"), QStringLiteral("Café crème") }) {
        test::WifiTestRig rig;
        ASSERT_TRUE(rig.connect());
        EXPECT_TRUE(test::await(rig.printer.printText(text)));
        (void)QTest::qWaitFor(
            [&] { return describeEscPos(rig.fake.bytes()).endsWith(QStringLiteral("feed:2")); }, 5000);
        const QString received = describeEscPos(rig.fake.bytes());
        EXPECT_TRUE(received.startsWith(QStringLiteral("reset raster:72x"))) << received.toStdString();
        EXPECT_FALSE(received.contains(QStringLiteral("text:"))) << received.toStdString();
        EXPECT_FALSE(received.contains(QStringLiteral("cut"))) << received.toStdString();
    }
}
