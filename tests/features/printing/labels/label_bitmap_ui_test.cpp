#include "design/foundation/korvo_style.h"
#include "features/printing/data/labels/label_layout.h"
#include "features/printing/data/labels/label_text_rasterizer.h"
#include "features/printing/data/labels/tspl_label_builder.h"
#include "support/artifacts.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {
namespace label_bitmap_ui_test {

using namespace korvo::printing;
using K = LabelFieldKind;

const QString kBitmapTestArabic = QStringLiteral("حليب كامل الدسم");

TsplLabelLayout bitmapTestLayout(const QString &name)
{
    korvo::korvo_ui::registerFonts();
    LabelTexts texts;
    texts.barcode = QStringLiteral("6221031492013");
    texts.price = QStringLiteral("125");
    texts.name = name;
    return TsplLabelLayout::ofTemplate(texts, LabelTemplate());
}

// What the printer would print: set bits are paper, cleared bits are dots.
QImage bitmapTestImage(const LabelBitmap &bitmap)
{
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const bool dot = !(uchar(bitmap.bytes[y * bitmap.bytesPerRow() + x / 8]) & (0x80 >> (x % 8)));
            image.setPixel(x, y, dot ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    return image;
}

TEST(LabelTextRasterizer, AnArabicNameGoesAsOneCachedBitmap)
{
    const TsplLabelLayout layout = bitmapTestLayout(kBitmapTestArabic);
    const LabelBand name = *layout.nameBand();
    LabelTextRasterizer rasterizer;
    const auto graphics = rasterizer.graphicsFor(layout);
    ASSERT_EQ(graphics.size(), 1);
    const LabelGraphic graphic = graphics.value(QStringLiteral("name"));
    const LabelBitmap &bitmap = graphic.bitmap;
    EXPECT_EQ(bitmap.width, name.width);
    EXPECT_GT(bitmap.height, 4);
    EXPECT_LE(bitmap.height, name.height);
    EXPECT_EQ(bitmap.bytes.size(), bitmap.bytesPerRow() * bitmap.height);
    EXPECT_EQ(bitmap.trimmedRows(), bitmap); // rows already trimmed
    EXPECT_EQ(graphic.yOffset, (name.height - bitmap.height) / 2);
    EXPECT_TRUE(korvo::test::saveArtifact(bitmapTestImage(bitmap), QStringLiteral("label_arabic_name.png")));

    const QByteArray program = tspl_label_builder::program(layout, 8, graphics, 1);
    EXPECT_EQ(program.count("BITMAP "), 1);
    const QByteArray head = "BITMAP " + QByteArray::number(name.x) + ','
        + QByteArray::number(name.y + graphic.yOffset) + ',' + QByteArray::number(bitmap.bytesPerRow()) + ','
        + QByteArray::number(bitmap.height) + ",0,";
    EXPECT_TRUE(program.contains(QByteArray(head + bitmap.bytes + "\nPRINT 1,1\n")));
    EXPECT_FALSE(program.contains("\"3\",0,1,1,\"?"));

    // The next label of the same product renders nothing again.
    EXPECT_EQ(rasterizer.renders(), 1);
    EXPECT_EQ(rasterizer.graphicsFor(layout), graphics);
    EXPECT_EQ(rasterizer.renders(), 1);
}

TEST(LabelTextRasterizer, TextsWithoutInkOrRoomStayPrinterText)
{
    LabelTextRasterizer rasterizer;
    const TsplLabelLayout blank = bitmapTestLayout(QStringLiteral("\u00a0\u00a0"));
    EXPECT_TRUE(rasterizer.graphicsFor(blank).isEmpty());
    EXPECT_TRUE(tspl_label_builder::program(blank, 8, {}, 1).contains(",\"3\",0,1,1,\"??\"\n"));

    LabelBand band = *bitmapTestLayout(kBitmapTestArabic).nameBand();
    EXPECT_FALSE(rasterizer.renderBand(band, 7, 300));
    EXPECT_FALSE(rasterizer.renderBand(band, 30, 7));
}

TEST(LabelTextRasterizer, ALongNameShrinksIntoItsBandAndAFullCacheEmpties)
{
    LabelTextRasterizer rasterizer;
    LabelBand band = *bitmapTestLayout(kBitmapTestArabic).nameBand();
    band.text = kBitmapTestArabic.repeated(6);
    const auto graphic = rasterizer.renderBand(band, 30, 200);
    ASSERT_TRUE(graphic);
    EXPECT_EQ(graphic->bitmap.width, 200);
    EXPECT_LE(graphic->bitmap.height, 30);
    EXPECT_TRUE(
        korvo::test::saveArtifact(bitmapTestImage(graphic->bitmap), QStringLiteral("label_long_name.png")));

    for (int i = 0; i < LabelTextRasterizer::kCacheLimit; ++i) {
        band.text = kBitmapTestArabic + QString::number(i);
        ASSERT_TRUE(rasterizer.renderBand(band, 30, 200));
    }
    EXPECT_EQ(rasterizer.cacheSize(), 1);
}

} // namespace label_bitmap_ui_test
} // namespace
