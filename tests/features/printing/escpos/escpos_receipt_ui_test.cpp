#include "core/document/barcode_element.h"
#include "features/printing/data/escpos/escpos_raster.h"
#include "features/printing/data/print_view.h"
#include "features/printing/escpos/escpos_stream.h"
#include "support/artifacts.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace korvo;
using namespace korvo::printing;
using korvo::test::EscPosCommand;
using korvo::test::parseEscPos;

namespace {

EscPosCommand escposReceiptUiFirstRaster(const QByteArray &bytes)
{
    for (const EscPosCommand &command : parseEscPos(bytes)) {
        if (command.kind == EscPosCommand::Kind::raster) {
            return command;
        }
    }
    return {};
}

// A receipt as the checkout would lay it out: shop, lines, total, a Code 128 and a QR.
PrintView escposReceiptUiReceipt(
    doc::Direction direction, const QString &shop, const QString &line, const QString &total)
{
    doc::TextStyle title;
    title.size = 16;
    title.bold = true;
    doc::TextStyle body;
    body.size = 10;
    doc::TextOptions centre;
    centre.align = doc::Align::centre;
    doc::Code128Options barcode;
    barcode.size = QSizeF(200, 50);
    std::vector<doc::ElementPtr> children { doc::text(shop, title, centre), doc::text(line, body),
        doc::text(total, title), doc::code128(QStringLiteral("KORVO-1042"), barcode),
        doc::qrCode(QByteArrayLiteral("https://korvo.example/i/1042"), 110) };
    doc::Context context;
    context.direction = direction;
    return PrintView { doc::column(children, 6), 284, context };
}

QString escposReceiptUiZbar(const QImage &image)
{
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty()) {
        return {};
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("raster.png"));
    image.save(path);
    QProcess process;
    process.start(zbar, { QStringLiteral("--quiet"), path });
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST(EscPosRaster, AReceiptsRasterStillScansAndLooksLikeItsCapture)
{
    struct Receipt {
        const char *file;
        doc::Direction direction;
        QString shop, line, total;
    };
    const Receipt receipts[] = {
        { "escpos_receipt_fr.png", doc::Direction::leftToRight, QStringLiteral("Épicerie Korvo"),
            QStringLiteral("2 × Café moulu 250 g   7,80"), QStringLiteral("Total à payer : 1042,00 DA") },
        { "escpos_receipt_ar.png", doc::Direction::rightToLeft, QStringLiteral("متجر كورفو"),
            QStringLiteral("2 × قهوة مطحونة 250 غ   7.80"), QStringLiteral("المجموع: 1042.00 دج") },
    };
    for (const Receipt &receipt : receipts) {
        const PrintView view
            = escposReceiptUiReceipt(receipt.direction, receipt.shop, receipt.line, receipt.total);
        const QImage capture = captureReceipt(view, 576, 2);
        ASSERT_FALSE(capture.isNull());
        const std::optional<QByteArray> bytes = buildEscPosRaster(capture, false, 2, 576);
        ASSERT_TRUE(bytes);
        const EscPosCommand raster = escposReceiptUiFirstRaster(*bytes);
        const QImage printed = korvo::test::rasterImage(raster);
        ASSERT_EQ(printed.width(), 576);
        EXPECT_TRUE(korvo::test::saveArtifact(printed, QString::fromLatin1(receipt.file)));

        // The printed dots follow the capture: the capture scaled to the paper and cut at
        // mid-grey, from its first dark row (anti-aliased edges may differ).
        const QImage scaled
            = capture.scaled(576, int(std::lround(capture.height() * 576.0 / capture.width())),
                Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int top = 0;
        const auto darkRow = [&](int y) {
            for (int x = 0; x < scaled.width(); ++x) {
                if (qGray(scaled.pixel(x, y)) < 128) {
                    return true;
                }
            }
            return false;
        };
        while (top < scaled.height() && !darkRow(top)) {
            ++top;
        }
        ASSERT_LE(top + printed.height(), scaled.height());
        qsizetype differing = 0;
        qsizetype inked = 0;
        for (int y = 0; y < printed.height(); ++y) {
            for (int x = 0; x < printed.width(); ++x) {
                const bool dot = qGray(printed.pixel(x, y)) < 128;
                inked += dot ? 1 : 0;
                differing += dot != (qGray(scaled.pixel(x, top + y)) < 128) ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 2000) << receipt.file;
        EXPECT_LE(differing, qsizetype(printed.width()) * printed.height() / 200) << receipt.file;

        const QString scanned = escposReceiptUiZbar(printed);
        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
            GTEST_SKIP() << "zbarimg is not installed";
        }
        EXPECT_TRUE(scanned.contains(QStringLiteral("CODE-128:KORVO-1042"))) << scanned.toStdString();
        EXPECT_TRUE(scanned.contains(QStringLiteral("QR-Code:https://korvo.example/i/1042")))
            << scanned.toStdString();
    }
}
