#include "features/printing/data/labels/label_layout.h"

#include <gtest/gtest.h>

namespace {
namespace label_layout_test {

using namespace korvo::printing;
using K = LabelFieldKind;

const QString kLayoutTestCode = QStringLiteral("6221031492013");

LabelTexts layoutTestTexts(QString barcode = kLayoutTestCode, QString price = QStringLiteral("125"))
{
    LabelTexts texts;
    texts.barcode = std::move(barcode);
    texts.price = std::move(price);
    texts.name = QStringLiteral("Tea");
    texts.company = QStringLiteral("Shop");
    return texts;
}

struct BandRow {
    K kind;
    int x;
    int y;
    const char *font;
    int height;
};

void expectBands(const TsplLabelLayout &layout, const std::vector<BandRow> &rows)
{
    ASSERT_EQ(layout.bands.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const LabelBand &b = layout.bands[i];
        EXPECT_EQ(b.spec.field, rows[i].kind) << i;
        EXPECT_EQ(b.x, rows[i].x) << i;
        EXPECT_EQ(b.y, rows[i].y) << i;
        EXPECT_EQ(b.font, QString::fromLatin1(rows[i].font)) << i;
        EXPECT_EQ(b.height, rows[i].height) << i;
    }
}

TEST(LabelSymbolMetrics, CountModulesWithoutQuietZones)
{
    EXPECT_EQ(code128ModuleCount(QStringLiteral("12")), 46); // start C, one pair, check, stop
    EXPECT_EQ(qrModuleCount(kLayoutTestCode), 21);
    EXPECT_EQ(code128ModuleCount(QString()), std::nullopt);
    EXPECT_EQ(code128ModuleCount(QStringLiteral("caf\u00e9")), std::nullopt);
    EXPECT_EQ(qrModuleCount(QString()), std::nullopt);
}

TEST(LabelFont, StepsSaturateAtTheFontRange)
{
    const LabelFont price { QStringLiteral("4"), 24, 35 };
    EXPECT_EQ(price.scaledBy(3), (LabelFont { QStringLiteral("5"), 32, 51 }));
    EXPECT_EQ(price.scaledBy(0), price);
    EXPECT_EQ(
        (LabelFont { QStringLiteral("5"), 32, 51 }.scaledBy(2)), (LabelFont { QStringLiteral("5"), 32, 51 }));
    EXPECT_EQ(
        (LabelFont { QStringLiteral("2"), 12, 24 }.scaledBy(-3)), (LabelFont { QStringLiteral("1"), 8, 16 }));
    EXPECT_EQ(labelGlyphHeight(QStringLiteral("x")), 12);
    EXPECT_EQ(labelFontWeightValue(QStringLiteral("4")), 700);
    EXPECT_EQ(labelFontWeightValue(QStringLiteral("3")), 500);
    EXPECT_EQ(labelFontWeightValue(QStringLiteral("x")), 400);
}

TEST(LabelPriceText, DecimalsTrimmingAndSymbol)
{
    struct Case {
        double price;
        int decimals;
        bool trim;
        bool symbol;
        const char *expected;
    };
    const Case cases[] {
        { 125, 2, true, false, "125" },
        { 12.5, 2, true, false, "12.5" },
        { 100, 2, true, false, "100" },
        { 125, 0, true, false, "125" },
        { 125, 2, false, false, "125.00" },
        { 125, 2, true, true, "125 DA" },
        { 1.23456, 9, false, false, "1.2346" }, // decimals held to 4
        { 3, -2, false, false, "3" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(barcodeLabelPriceText(QStringLiteral("DA"), c.decimals, c.symbol, c.trim, c.price),
            QString::fromUtf8(c.expected))
            << c.price << " " << c.decimals;
    }
    EXPECT_EQ(barcodeLabelPriceText(QString(), 2, true, false, 5), QStringLiteral("5.00"));
}

TEST(LabelStackedLayout, DefaultFieldsPutTheNumberUnderTheBars)
{
    const TsplLabelLayout layout = TsplLabelLayout::ofTemplate(layoutTestTexts(), LabelTemplate());
    EXPECT_EQ(layout.frame, (LabelFrame { 0, 0, 400, 240 }));
    EXPECT_TRUE(layout.hasCode);
    EXPECT_TRUE(layout.numberUnderCode);
    EXPECT_FALSE(layout.tooTall);
    const int modules = *code128ModuleCount(kLayoutTestCode);
    EXPECT_EQ(layout.codeWidth, modules * 2);
    EXPECT_EQ(layout.codeX, (400 - layout.codeWidth) / 2);
    // Texts take 35 + 28 + 30 and 33 go to spacing, so the bars get the other 114 dots.
    EXPECT_EQ(layout.codeY, 43);
    EXPECT_EQ(layout.codeHeight, 114);
    expectBands(layout,
        { { K::price, 164, 8, "4", 35 }, { K::number, layout.codeX, 162, "3", 28 },
            { K::name, 176, 190, "3", 30 } });
    EXPECT_EQ(layout.bands[1].width, layout.codeWidth);
    EXPECT_EQ(layout.nameBand()->text, QStringLiteral("Tea"));
}

TEST(LabelStackedLayout, NumberAboveTheBarsIsAnOrdinaryLine)
{
    const TsplLabelLayout layout
        = TsplLabelLayout::ofTemplate(layoutTestTexts(), LabelTemplate().movedField(3, 2));
    EXPECT_FALSE(layout.numberUnderCode);
    EXPECT_EQ(layout.bands[1].spec.field, K::number);
    EXPECT_EQ(layout.bands[1].font, QStringLiteral("3"));
    EXPECT_EQ(layout.bands[1].height, 28);
    EXPECT_EQ(layout.bands[1].width, 16 * 13);
    EXPECT_LT(layout.bands[1].y, layout.codeY);
}

TEST(LabelStackedLayout, WithoutBarsTheTextsAreCentred)
{
    const LabelTemplate t = LabelTemplate().withVisible(QStringLiteral("barcode"), false);
    const TsplLabelLayout layout = TsplLabelLayout::ofTemplate(layoutTestTexts(), t);
    EXPECT_FALSE(layout.hasCode);
    // 240 - (33 + 35 + 28 + 30) = 114 spare, half above.
    expectBands(layout,
        { { K::price, 164, 65, "4", 35 }, { K::number, 96, 100, "3", 28 }, { K::name, 176, 128, "3", 30 } });
}

TEST(LabelStackedLayout, EmptyOrUnencodableCodes)
{
    const TsplLabelLayout empty = TsplLabelLayout::ofTemplate(layoutTestTexts(QString()), LabelTemplate());
    EXPECT_FALSE(empty.hasCode);
    for (const LabelBand &band : empty.bands) {
        EXPECT_NE(band.spec.field, K::number);
    }
    const TsplLabelLayout accented
        = TsplLabelLayout::ofTemplate(layoutTestTexts(QStringLiteral("caf\u00e9")), LabelTemplate());
    EXPECT_TRUE(accented.unencodable);
    EXPECT_EQ(accented.codeWidth, 400 - 16);
}

TEST(LabelStackedLayout, ShortLabelsKeepFortyDotsOfBarsAndReportTooTall)
{
    LabelTemplate t;
    t.heightMm = 20;
    const TsplLabelLayout layout = TsplLabelLayout::ofTemplate(layoutTestTexts(), t);
    EXPECT_EQ(layout.codeHeight, 40);
    EXPECT_TRUE(layout.tooTall);
}

TEST(LabelStackedLayout, DividersAndMarginsPlaceRulesInsideTheFrame)
{
    LabelTemplate t;
    t.margins = { 2, 1, 2, 1 };
    t = t.withAddedField(LabelFieldSpec::ofKind(K::divider, true));
    const TsplLabelLayout layout = TsplLabelLayout::ofTemplate(layoutTestTexts(), t);
    EXPECT_EQ(layout.frame, (LabelFrame { 16, 8, 368, 224 }));
    const LabelBand &rule = layout.bands.back();
    EXPECT_EQ(rule.spec.field, K::divider);
    EXPECT_EQ(
        std::tuple(rule.x, rule.width, rule.height, rule.font), std::tuple(24, 352, 2, QStringLiteral("1")));
}

TEST(LabelSideBySideLayout, QrSquareBesideACentredColumn)
{
    LabelTemplate t;
    t.symbology = LabelSymbology::qr;
    const TsplLabelLayout layout = TsplLabelLayout::ofTemplate(layoutTestTexts(), t);
    EXPECT_EQ(std::tuple(layout.qrCellDots, layout.codeWidth, layout.codeX, layout.codeY),
        std::tuple(4, 84, 16, 78));
    expectBands(layout,
        { { K::price, 218, 73, "4", 35 }, { K::number, 176, 108, "2", 28 }, { K::name, 230, 136, "3", 30 } });

    t.align = LabelAlign::right;
    const TsplLabelLayout right = TsplLabelLayout::ofTemplate(layoutTestTexts(), t);
    EXPECT_EQ(right.codeX, 400 - 84 - 16);
    EXPECT_EQ(right.bands[0].x, 8 + (400 - 8 - 116) - 72); // right-aligned in the left column
}

TEST(LabelSideBySideLayout, SmallLabelsClampTheQrCell)
{
    LabelTemplate t;
    t.symbology = LabelSymbology::qr;
    t.widthMm = 40;
    t.heightMm = 20;
    TsplLabelLayout layout = TsplLabelLayout::ofTemplate(layoutTestTexts(), t);
    EXPECT_EQ(
        std::tuple(layout.qrCellDots, layout.codeWidth, layout.qrCellTooSmall), std::tuple(4, 84, false));

    t.margins = { 0, 10, 0, 10 };
    layout = TsplLabelLayout::ofTemplate(layoutTestTexts(), t);
    EXPECT_EQ(layout.frame.height, 64);
    EXPECT_TRUE(layout.qrCellTooSmall);
    EXPECT_EQ(layout.qrCellDots, 3);
}

TEST(LabelSideBySideLayout, AWidePriceFallsBackToFontThree)
{
    LabelTemplate t;
    t.symbology = LabelSymbology::qr;
    t.widthMm = 40;
    const TsplLabelLayout layout
        = TsplLabelLayout::ofTemplate(layoutTestTexts(kLayoutTestCode, QStringLiteral("123456.00 DZD")), t);
    ASSERT_EQ(layout.bands[0].spec.field, K::price);
    EXPECT_EQ(layout.bands[0].font, QStringLiteral("3"));
    EXPECT_EQ(layout.bands[0].height, 30);
}

} // namespace label_layout_test
} // namespace
