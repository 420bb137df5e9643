#include "features/printing/data/escpos/escpos_raster.h"
#include "features/printing/data/escpos/raster_job.h"
#include "features/printing/data/escpos/receipt_image.h"
#include "features/printing/data/print_view.h"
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

TEST(RasterJob, BluetoothPartsTrimAWholeImageAndSliceATallOneWithOneReset)
{
    QImage margins = escposRasterTestImage(576, 100);
    for (int y = 10; y < 20; ++y) {
        margins.setPixelColor(5, y, QColor(249, 255, 255));
    }
    QImage tall = escposRasterTestImage(576, 2001, Qt::black);
    const struct {
        QImage image;
        int feed;
        std::vector<const char *> parts;
    } cases[] = {
        { margins, 2, { "reset align:1 fs. raster:72x10 lf*2" } },
        { escposRasterTestImage(576, 100), 0, { "reset align:1 fs. raster:72x100" } },
        { escposRasterTestImage(576, 2000, Qt::black), 1, { "reset align:1 fs. raster:72x2000 lf" } },
        { tall, 2, { "reset align:1 fs. raster:72x1200", "align:1 fs. raster:72x801 lf*2" } },
    };
    for (const auto &c : cases) {
        std::vector<std::string> described;
        for (const QByteArray &part : rasterJobParts(c.image, 576, c.feed, RasterJobStyle::bluetooth())) {
            described.push_back(describeEscPos(part).toStdString());
        }
        EXPECT_EQ(described, std::vector<std::string>(c.parts.begin(), c.parts.end()));
    }
    EXPECT_TRUE(rasterJobParts(QImage(), 576, 2, RasterJobStyle::bluetooth()).empty());
}

TEST(RasterJob, PauseAfterASliceFollowsItsSize)
{
    using std::chrono::milliseconds;
    for (const auto &[bytes, pause] : { std::pair { qsizetype(0), 300 }, { qsizetype(10000), 1500 },
             { qsizetype(72 * 1200 + 16), 3000 }, { qsizetype(2000), 300 }, { qsizetype(2003), 300 } }) {
        EXPECT_EQ(pauseAfterSlice(bytes), milliseconds(pause)) << bytes;
    }
}

TEST(PrintViewCapture, ReceiptsAreFramedAtThePapersWidthWithTheQualityClamped)
{
    doc::BoxStyle black;
    black.background = QColor(Qt::black);
    // As wide as it is offered: shows the width the printer lays the view out at.
    const PrintView view { doc::box(doc::gap(1, 10), black, true), 100, {} };
    const struct {
        int quality;
        int imageWidth;
        int inkWidth;
    } cases[] = { { 2, (288 + 4) * 2, 284 * 2 }, { 1, (576 + 4), 572 }, { 0, 580, 572 },
        { 9, (192 + 4) * 3, 188 * 3 } };
    for (const auto &c : cases) {
        const QImage image = captureReceipt(view, 576, c.quality);
        ASSERT_EQ(image.width(), c.imageWidth) << c.quality;
        const int y = image.height() / 2;
        int ink = 0;
        for (int x = 0; x < image.width(); ++x) {
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
        EXPECT_EQ(ink, c.inkWidth) << c.quality;
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
        EXPECT_DOUBLE_EQ(receiptContentWidth(576, c.quality) * std::clamp(c.quality, 1, 3), c.inkWidth);
    }
    EXPECT_TRUE(captureReceipt(PrintView {}, 576, 2).isNull());
    EXPECT_TRUE(captureView(PrintView { view.root, 0, {} }, 2).isNull());
}
