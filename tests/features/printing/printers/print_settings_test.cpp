#include "core/settings/preference_store.h"
#include "features/printing/data/printers/print_settings.h"
#include "support/async.h"

#include <gtest/gtest.h>

using namespace korvo;
using namespace korvo::printing;

TEST(PrintSettings, StoredTextsReadAsTheirValues)
{
    const std::pair<const char *, PrintPaperSize> papers[] = { { "80", PrintPaperSize::mm80 },
        { "80MM", PrintPaperSize::mm80 }, { "mm80", PrintPaperSize::mm80 }, { "58mm", PrintPaperSize::mm58 },
        { "A4", PrintPaperSize::a4 }, { "a5", PrintPaperSize::a5 }, { "letter", PrintPaperSize::mm58 },
        { "", PrintPaperSize::mm58 } };
    for (const auto &[text, size] : papers) {
        EXPECT_EQ(paperSizeFromString(QString::fromLatin1(text)), size) << text;
    }
    EXPECT_EQ(orientationFromString(QStringLiteral("landscape")), PrintOrientation::landscape);
    EXPECT_EQ(orientationFromString(QStringLiteral("Landscape")), PrintOrientation::portrait);
    EXPECT_EQ(orientationFromString(std::nullopt), PrintOrientation::portrait);
    EXPECT_EQ(connectionTypeFromString(QStringLiteral("wifi")), PrinterConnectionType::wifi);
    EXPECT_EQ(connectionTypeFromString(QStringLiteral("WiFi")), PrinterConnectionType::bluetooth);
    EXPECT_EQ(connectionTypeFromString(QStringLiteral("system")), PrinterConnectionType::system);
    EXPECT_EQ(toString(PrintPaperSize::mm58), QStringLiteral("PrintPaperSize.mm58"));
}

TEST(PrintSettings, PaperWidthsAndProfiles)
{
    const struct {
        PrintPaperSize size;
        int width;
        ReceiptProfile profile;
        const char *label;
    } cases[] = { { PrintPaperSize::mm58, 384, ReceiptProfile::mm58, "58 MM" },
        { PrintPaperSize::mm80, 576, ReceiptProfile::mm80, "80 MM" },
        { PrintPaperSize::a4, 800, ReceiptProfile::mm80, "A4" },
        { PrintPaperSize::a5, 568, ReceiptProfile::mm80, "A5" } };
    for (const auto &c : cases) {
        EXPECT_EQ(widthPx(c.size), c.width);
        EXPECT_EQ(widthPx(c.size) % 8, 0);
        EXPECT_EQ(receiptProfile(c.size), c.profile);
        EXPECT_EQ(label(c.size), QString::fromLatin1(c.label));
        EXPECT_EQ(paperSizeFromString(valueName(c.size)), c.size);
    }
}

TEST(PrintSettings, LoadTakesStoredValuesAndFallsBackOnMissingOrMistypedOnes)
{
    MemoryPreferenceStore store;
    PrintSettingsService settings(store);
    // Before any load the readers still answer the defaults.
    EXPECT_EQ(settings.printQuality(), 2);
    EXPECT_EQ(settings.paperFeedLines(), 2);
    EXPECT_TRUE(settings.enableCut());

    test::await(store.setString(QStringLiteral("print_paper_size"), QStringLiteral("80MM")));
    test::await(store.setString(QStringLiteral("print_orientation"), QStringLiteral("landscape")));
    test::await(store.setInt(QStringLiteral("print_quality"), 3));
    test::await(
        store.setString(QStringLiteral("paper_feed_lines"), QStringLiteral("4"))); // a text, not a number
    test::await(store.setBool(QStringLiteral("enable_cut"), false));
    test::await(settings.loadSettings());
    EXPECT_EQ(settings.paperSize(), PrintPaperSize::mm80);
    EXPECT_EQ(settings.orientation(), PrintOrientation::landscape);
    EXPECT_EQ(settings.printQuality(), 3);
    EXPECT_EQ(settings.paperFeedLines(), 2);
    EXPECT_FALSE(settings.enableCut());

    // An absent paper key leaves the paper; an absent orientation goes back to portrait.
    test::await(store.remove(QStringLiteral("print_paper_size")));
    test::await(store.remove(QStringLiteral("print_orientation")));
    test::await(settings.loadSettings());
    EXPECT_EQ(settings.paperSize(), PrintPaperSize::mm80);
    EXPECT_EQ(settings.orientation(), PrintOrientation::portrait);
}

TEST(PrintSettings, CaptureRatioIsClampedWhereItIsUsed)
{
    MemoryPreferenceStore store;
    PrintSettingsService settings(store);
    for (const auto &[stored, ratio] : { std::pair { 0, 1 }, { -4, 1 }, { 2, 2 }, { 3, 3 }, { 40, 3 } }) {
        test::await(settings.setPrintQuality(stored));
        EXPECT_EQ(settings.printQuality(), stored);
        EXPECT_EQ(settings.captureRatio(), ratio) << stored;
    }
}

TEST(PrintSettings, SettersWriteThroughAndResetClearsEveryKeyOldOnesToo)
{
    MemoryPreferenceStore store;
    for (const char *old : { "print_type", "auto_connect_printer", "default_margins" }) {
        test::await(store.setString(QString::fromLatin1(old), QStringLiteral("x")));
    }
    PrintSettingsService settings(store);
    test::await(settings.setPaperSize(PrintPaperSize::a5));
    test::await(settings.setOrientation(PrintOrientation::landscape));
    test::await(settings.setPrintQuality(1));
    test::await(settings.setPaperFeedLines(5));
    test::await(settings.setEnableCut(false));
    EXPECT_EQ(store.getString(QStringLiteral("print_paper_size")), QStringLiteral("a5"));
    EXPECT_EQ(store.getString(QStringLiteral("print_orientation")), QStringLiteral("landscape"));
    EXPECT_EQ(store.getInt(QStringLiteral("paper_feed_lines")), 5);

    // A refused write still changes the value in this process.
    store.setFailWrites(true);
    test::await(settings.setPaperSize(PrintPaperSize::a4));
    EXPECT_EQ(settings.paperSize(), PrintPaperSize::a4);
    store.setFailWrites(false);

    test::await(settings.resetToDefaults());
    EXPECT_TRUE(store.keys().isEmpty()) << store.keys().join(u',').toStdString();
    test::await(settings.loadSettings());
    EXPECT_EQ(settings.paperSize(), PrintPaperSize::mm58);
    EXPECT_EQ(settings.orientation(), PrintOrientation::portrait);
    EXPECT_EQ(settings.printQuality(), 2);
    EXPECT_EQ(settings.paperFeedLines(), 2);
    EXPECT_TRUE(settings.enableCut());
}
