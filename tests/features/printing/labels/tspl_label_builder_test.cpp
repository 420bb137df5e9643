#include "features/printing/data/labels/label_layout.h"
#include "features/printing/data/labels/tspl_label_builder.h"

#include <gtest/gtest.h>

namespace {
namespace tspl_label_builder_test {

using namespace korvo::printing;
using K = LabelFieldKind;

LabelTexts tsplTestTexts(QString name, QString barcode = QStringLiteral("6221031492013"))
{
    LabelTexts texts;
    texts.barcode = std::move(barcode);
    texts.price = QStringLiteral("125");
    texts.name = std::move(name);
    return texts;
}

QByteArray tsplTestProgram(const LabelTexts &texts, const LabelTemplate &t, int copies = 1)
{
    return tspl_label_builder::program(TsplLabelLayout::ofTemplate(texts, t), 8, {}, copies);
}

TEST(TsplLabelBuilder, QrLabelProgramIsExact)
{
    LabelTemplate t;
    t.symbology = LabelSymbology::qr;
    EXPECT_EQ(tsplTestProgram(tsplTestTexts(QStringLiteral("Tea")), t),
        QByteArray("SIZE 50 mm,30 mm\n"
                   "GAP 2 mm,0\n"
                   "DIRECTION 0\n"
                   "DENSITY 8\n"
                   "CLS\n"
                   "TEXT 218,73,\"4\",0,1,1,\"125\"\n"
                   "QRCODE 16,78,M,4,A,0,\"6221031492013\"\n"
                   "TEXT 176,108,\"2\",0,1,1,\"6221031492013\"\n"
                   "TEXT 230,136,\"3\",0,1,1,\"Tea\"\n"
                   "PRINT 1,1\n"));
}

TEST(TsplLabelBuilder, TheNumberUnderTheBarsIsPrintedByTheBarcodeCommand)
{
    const TsplLabelLayout layout
        = TsplLabelLayout::ofTemplate(tsplTestTexts(QStringLiteral("Tea")), LabelTemplate());
    const QByteArray under = tspl_label_builder::program(layout, 8, {}, 3);
    const QByteArray barcode
        = "BARCODE " + QByteArray::number(layout.codeX) + ",43,\"128\",114,2,0,2,6,\"6221031492013\"\n";
    EXPECT_EQ(under,
        "SIZE 50 mm,30 mm\nGAP 2 mm,0\nDIRECTION 0\nDENSITY 8\nCLS\n"
        "TEXT 164,8,\"4\",0,1,1,\"125\"\n"
            + barcode + "TEXT 176,190,\"3\",0,1,1,\"Tea\"\nPRINT 3,1\n");

    const QByteArray above
        = tsplTestProgram(tsplTestTexts(QStringLiteral("Tea")), LabelTemplate().movedField(3, 2));
    EXPECT_TRUE(above.contains(",0,0,2,6,\"6221031492013\"\n")) << above.constData();
    EXPECT_TRUE(above.contains("\",0,1,1,\"6221031492013\"\n")) << above.constData();
}

// A name is data: nothing in it may end the command or start another.
TEST(TsplLabelBuilder, QuotesBackslashesAndControlCharactersBecomeSafe)
{
    const QString name = QStringLiteral("a\"b\\c\nPRINT 99\x1b");
    const QByteArray program = tsplTestProgram(tsplTestTexts(name), LabelTemplate());
    EXPECT_TRUE(program.contains("\"3\",0,1,1,\"a\\\"b\\\\c?PRINT 99?\"\n")) << program.constData();
    EXPECT_EQ(program.count("\n"), 9);
    EXPECT_TRUE(program.endsWith("\nPRINT 1,1\n"));

    LabelTemplate qr;
    qr.symbology = LabelSymbology::qr;
    const QByteArray qrProgram
        = tsplTestProgram(tsplTestTexts(QStringLiteral("x"), QStringLiteral("1\"2\n\u00e9")), qr);
    EXPECT_TRUE(qrProgram.contains(",A,0,\"1\\\"2??\"\n")) << qrProgram.constData();
    const QByteArray bars
        = tsplTestProgram(tsplTestTexts(QStringLiteral("x"), QStringLiteral("7\\\r")), LabelTemplate());
    EXPECT_TRUE(bars.contains(",\"7\\\\?\"\n")) << bars.constData();
}

TEST(TsplLabelBuilder, OnlyWhatIsDrawnIsSent)
{
    const LabelTemplate noCode = LabelTemplate().withVisible(QStringLiteral("barcode"), false);
    const QByteArray program = tsplTestProgram(tsplTestTexts(QStringLiteral("Tea")), noCode);
    EXPECT_FALSE(program.contains("BARCODE"));
    EXPECT_FALSE(program.contains("QRCODE"));

    // A frame 16 dots wide leaves a divider no length.
    LabelTemplate narrow;
    narrow.widthMm = 2;
    narrow = narrow.withAddedField(LabelFieldSpec::ofKind(K::divider, true));
    EXPECT_FALSE(tsplTestProgram(tsplTestTexts(QStringLiteral("Tea")), narrow).contains("BAR "));
    LabelTemplate wide = LabelTemplate().withAddedField(LabelFieldSpec::ofKind(K::divider, true));
    EXPECT_TRUE(tsplTestProgram(tsplTestTexts(QStringLiteral("Tea")), wide).contains("BAR 8,"));
}

TEST(TsplLabelBuilder, BandsWithAGraphicGoAsBitmapsAndDensityIsHeld)
{
    const TsplLabelLayout layout
        = TsplLabelLayout::ofTemplate(tsplTestTexts(QStringLiteral("Tea")), LabelTemplate());
    LabelGraphic graphic;
    graphic.bitmap.width = 10;
    graphic.bitmap.height = 2;
    graphic.bitmap.bytes = QByteArray("\x0f\xff\xf0\x3f", 4);
    graphic.yOffset = 3;
    const QByteArray program
        = tspl_label_builder::program(layout, 40, { { QStringLiteral("name"), graphic } }, 1);
    EXPECT_TRUE(program.contains(
        QByteArray(QByteArray("\nBITMAP 176,193,2,2,0,") + graphic.bitmap.bytes + "\nPRINT")))
        << program.toHex().constData();
    EXPECT_TRUE(program.contains("DENSITY 15\n"));
    EXPECT_FALSE(program.contains("\"Tea\""));
}

TEST(LabelBitmap, PacksDarkPixelsAsClearedBitsAndTrimsBlankRows)
{
    // 10 x 4 pixels: row 1 has dark pixels at x 0 and 9, the others are white or light.
    const int w = 10;
    QByteArray rgba(w * 4 * 4, char(255));
    auto set = [&](int x, int y, uchar red) { rgba[(y * w + x) * 4] = char(red); };
    set(0, 1, 0);
    set(9, 1, 183);
    set(5, 2, 184); // at the threshold: no dot
    const LabelBitmap bitmap = LabelBitmap::fromRgba(4, rgba, w);
    EXPECT_EQ(bitmap.bytesPerRow(), 2);
    EXPECT_EQ(bitmap.bytes.toHex(), QByteArray("ffff7fbfffffffff"));
    const LabelBitmap trimmed = bitmap.trimmedRows();
    EXPECT_EQ(trimmed.height, 1);
    EXPECT_EQ(trimmed.bytes.toHex(), QByteArray("7fbf"));
    EXPECT_EQ(trimmed.trimmedRows(), trimmed);
    EXPECT_TRUE(LabelBitmap::fromRgba(4, QByteArray(w * 16, char(255)), w).isBlank());
}

TEST(TsplCommandBytes, OneByteAUnitWithQuestionMarksBeyondAscii)
{
    EXPECT_EQ(tsplCommandBytes(QStringLiteral("A\u00e9\u0627~")), QByteArray("A??~"));
    EXPECT_EQ(tsplCommandBytes(QStringLiteral("\U0001F600")), QByteArray("??"));
}

} // namespace tspl_label_builder_test
} // namespace
