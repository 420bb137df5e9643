#include "features/printing/data/printers/image_pdf_pages.h"
#include "features/printing/data/printers/page_format.h"
#include "support/temp_files.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace korvo::printing;

struct ImagePdfTestInfo {
    int pages = 0;
    QStringList sizes; // "595 x 842" per page, rounded points
};

bool imagePdfTestHasPdfinfo()
{
    QProcess probe;
    probe.start(QStringLiteral("pdfinfo"), { QStringLiteral("-v") });
    return probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit;
}

ImagePdfTestInfo imagePdfTestRead(const QByteArray &pdf)
{
    korvo::test::TempFolder folder;
    const QString path = folder.path(QStringLiteral("pages.pdf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"),
        { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9999"), path });
    EXPECT_TRUE(info.waitForFinished(30000));
    EXPECT_EQ(info.exitCode(), 0) << info.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    ImagePdfTestInfo result;
    static const QRegularExpression pages(
        QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    result.pages = pages.match(out).captured(1).toInt();
    static const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
        QRegularExpression::MultilineOption);
    for (auto it = size.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        result.sizes.append(QStringLiteral("%1 x %2")
                                .arg(qRound(m.captured(1).toDouble()))
                                .arg(qRound(m.captured(2).toDouble())));
    }
    return result;
}

QImage imagePdfTestReceipt(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    for (int y = 0; y < height; y += 7) {
        image.setPixel(width / 2, y, qRgb(0, 0, 0));
    }
    return image;
}

TEST(OfficePageFormat, RollsStayPortraitSheetsTurn)
{
    using office_page_format::pdfPageFormatFor;
    for (const auto orientation : { PrintOrientation::portrait, PrintOrientation::landscape }) {
        const bool turned = orientation == PrintOrientation::landscape;
        for (const auto roll : { PrintPaperSize::mm58, PrintPaperSize::mm80 }) {
            EXPECT_EQ(pdfPageFormatFor(roll, orientation).size, pdf_points::a4);
        }
        const PageFormat a4 = pdfPageFormatFor(PrintPaperSize::a4, orientation);
        EXPECT_EQ(a4.isLandscape(), turned);
        EXPECT_NEAR(a4.margins.left(), pdf_points::fromMm(20), 1e-9);
        const PageFormat a5 = pdfPageFormatFor(PrintPaperSize::a5, orientation);
        EXPECT_EQ(a5.isLandscape(), turned);
        EXPECT_NEAR(std::max(a5.size.width(), a5.size.height()), pdf_points::fromMm(210), 1e-9);
        EXPECT_NEAR(a5.margins.top(), pdf_points::fromMm(10), 1e-9);
    }
}

TEST(ImagePdfPages, RowsPerPageFollowTheDoubleArithmetic)
{
    // (A4 height - 20 mm) / (72 mm / 576) is just under 2216.
    EXPECT_EQ(
        image_pdf_pages::layoutFor(576, PrintOrientation::portrait, PrintPaperSize::mm80).rowsPerPage, 2215);
    EXPECT_EQ(
        image_pdf_pages::layoutFor(384, PrintOrientation::portrait, PrintPaperSize::mm58).rowsPerPage, 2215);
    // A landscape A4 capture spans 277 mm of the 297 mm page.
    const auto landscape = image_pdf_pages::layoutFor(800, PrintOrientation::landscape, PrintPaperSize::a4);
    EXPECT_NEAR(landscape.contentWidth, pdf_points::fromMm(277), 1e-9);
    EXPECT_NEAR(landscape.format.size.width(), pdf_points::fromMm(297), 1e-9);
    // A picture far wider than its paper would ask for pages of millions of rows.
    EXPECT_EQ(
        image_pdf_pages::layoutFor(100'000'000, PrintOrientation::portrait, PrintPaperSize::mm58).rowsPerPage,
        1048576);
}

TEST(ImagePdfPages, PdfinfoSeesThePagesAndSizes)
{
    if (!imagePdfTestHasPdfinfo()) {
        GTEST_SKIP() << "poppler-utils is needed";
    }
    struct Case {
        const char *name;
        int width;
        int height;
        PrintOrientation orientation;
        PrintPaperSize paper;
        int pages;
        const char *size;
    };
    const QList<Case> cases = {
        { "exactly one page of rows", 576, 2215, PrintOrientation::landscape, PrintPaperSize::mm80, 1,
            "595 x 842" },
        { "one row more", 576, 2216, PrintOrientation::portrait, PrintPaperSize::mm80, 2, "595 x 842" },
        { "short receipt", 384, 40, PrintOrientation::portrait, PrintPaperSize::mm58, 1, "595 x 842" },
        { "a4 landscape", 800, 1200, PrintOrientation::landscape, PrintPaperSize::a4, 3, "842 x 595" },
        { "a5 portrait", 568, 900, PrintOrientation::portrait, PrintPaperSize::a5, 2, "420 x 595" },
    };
    for (const auto &c : cases) {
        const auto layout = image_pdf_pages::layoutFor(c.width, c.orientation, c.paper);
        const int expected = (c.height + layout.rowsPerPage - 1) / layout.rowsPerPage;
        ASSERT_EQ(expected, c.pages) << c.name; // the case table agrees with the rule
        const auto info = imagePdfTestRead(
            image_pdf_pages::buildImagePdf(imagePdfTestReceipt(c.width, c.height), c.orientation, c.paper));
        EXPECT_EQ(info.pages, c.pages) << c.name;
        EXPECT_EQ(info.sizes, QStringList(c.pages, QLatin1String(c.size))) << c.name;
    }
    EXPECT_THROW(image_pdf_pages::buildImagePdf(QImage(), PrintOrientation::portrait, PrintPaperSize::a4),
        std::runtime_error);
}

} // namespace
