#include "features/printing/data/escpos/escpos_raster.h"
#include "features/printing/data/escpos/receipt_image.h"
#include "features/printing/data/printers/print_settings.h"
#include "features/printing/escpos/escpos_stream.h"

#include <gtest/gtest.h>

using namespace korvo;
using namespace korvo::printing;
using korvo::test::describeEscPos;
using korvo::test::EscPosCommand;
using korvo::test::parseEscPos;

namespace {

QImage escposRasterTestImage(int width, int height, QColor fill = Qt::white)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// The first GS v 0 block of a stream.
EscPosCommand escposRasterTestFirstRaster(const QByteArray &bytes)
{
    for (const EscPosCommand &command : parseEscPos(bytes)) {
        if (command.kind == EscPosCommand::Kind::raster) {
            return command;
        }
    }
    return {};
}

} // namespace

TEST(EscPosRaster, SmallImageGivesExactBytesWithTheLeftmostDotInTheHighBit)
{
    // 10 dots wide: two bytes a row, the second padded with white.
    QImage image = escposRasterTestImage(10, 2);
    image.setPixelColor(0, 0, Qt::black);
    image.setPixelColor(9, 0, Qt::black);
    image.setPixelColor(1, 1, QColor(127, 127, 127)); // 299*127+587*127+114*127 = 127000 < 128000
    image.setPixelColor(2, 1, QColor(128, 128, 128)); // 128000: white
    const std::optional<QByteArray> bytes = buildEscPosRaster(image, false, 1, 10);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->toHex(' '), QByteArray("1b 40 1d 76 30 00 02 00 02 00 80 40 40 00 0a"));
}

TEST(EscPosRaster, RowsAreAWholeNumberOfBytesForEveryPaper)
{
    const std::pair<PrintPaperSize, int> cases[] = { { PrintPaperSize::mm58, 48 },
        { PrintPaperSize::mm80, 72 }, { PrintPaperSize::a4, 100 }, { PrintPaperSize::a5, 71 } };
    for (const auto &[paper, rowBytes] : cases) {
        // A capture a little wider than the paper, as the white frame makes it.
        QImage image = escposRasterTestImage(widthPx(paper) + 8, 40, Qt::black);
        const std::optional<QByteArray> bytes = buildEscPosRaster(image, false, 0, widthPx(paper));
        ASSERT_TRUE(bytes) << label(paper).toStdString();
        const EscPosCommand raster = escposRasterTestFirstRaster(*bytes);
        EXPECT_EQ(raster.widthBytes, rowBytes) << label(paper).toStdString();
        EXPECT_EQ(raster.data.size(), qsizetype(rowBytes) * raster.rows);
    }
}

TEST(EscPosRaster, FeedIsLimitedAndTheCutComesOnlyWhenAsked)
{
    QImage image = escposRasterTestImage(16, 4, Qt::black);
    const struct {
        int feed;
        bool cut;
        const char *expected;
    } cases[] = {
        { 2, false, "reset raster:2x4 lf*2" },
        { 300, false, "reset raster:2x4 lf*255" },
        { -1, false, "reset raster:2x4" },
        { 0, true, "reset raster:2x4 cut" },
        { 3, true, "reset raster:2x4 lf*3 cut" },
    };
    for (const auto &c : cases) {
        const std::optional<QByteArray> bytes = buildEscPosRaster(image, c.cut, c.feed, 16);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(describeEscPos(*bytes).toStdString(), c.expected) << c.feed << ' ' << c.cut;
    }
    // The cut is GS V A 0 exactly, and ends the stream.
    EXPECT_TRUE(buildEscPosRaster(image, true, 0, 16)->endsWith(QByteArray::fromHex("1d564100")));
}

TEST(EscPosRaster, BlankRowsAroundTheInkAreDroppedButAnAllWhiteImageKeepsItsRows)
{
    QImage image = escposRasterTestImage(8, 10);
    image.setPixelColor(3, 4, Qt::black);
    image.setPixelColor(3, 6, Qt::black);
    EXPECT_EQ(escposRasterTestFirstRaster(*buildEscPosRaster(image, false, 0, 8)).rows, 3);

    const EscPosCommand blank
        = escposRasterTestFirstRaster(*buildEscPosRaster(escposRasterTestImage(8, 10), false, 0, 8));
    EXPECT_EQ(blank.rows, 10);
    EXPECT_EQ(blank.data, QByteArray(10, '\0'));

    EXPECT_FALSE(buildEscPosRaster(QImage(), false, 2, 576));
}

TEST(ReceiptImage, TrimsByTheNearWhiteRuleAndSplitsIntoBandsWithoutGaps)
{
    QImage image = escposRasterTestImage(4, 10);
    image.setPixelColor(0, 2, QColor(249, 255, 255)); // ink
    image.setPixelColor(0, 7, QColor(250, 250, 250)); // not ink
    image.setPixelColor(2, 5, QColor(0, 0, 0));
    EXPECT_EQ(receipt_image::trimInk(image).height(), 4); // rows 2..5
    EXPECT_EQ(receipt_image::trimInk(escposRasterTestImage(4, 10)).height(), 10);

    const struct {
        int rows;
        int band;
        std::vector<int> heights;
    } cases[]
        = { { 1200, 1200, { 1200 } }, { 2001, 1200, { 1200, 801 } }, { 2001, 1000, { 1000, 1000, 1 } } };
    for (const auto &c : cases) {
        std::vector<int> heights;
        for (const QImage &band : receipt_image::splitRows(escposRasterTestImage(8, c.rows), c.band)) {
            heights.push_back(band.height());
        }
        EXPECT_EQ(heights, c.heights) << c.rows;
    }
}
