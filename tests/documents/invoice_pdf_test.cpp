#include "core/localisation/app_locales.h"
#include "core/localisation/translation_tables.h"
#include "features/printing/data/einvoice_qr.h"
#include "features/printing/data/invoice_document.h"
#include "features/printing/data/invoice_pdf.h"
#include "features/printing/data/invoice_template_store.h"
#include "features/printing/data/pdf_service.h"
#include "support/artifacts.h"
#include "support/log_capture.h"
#include "support/temp_files.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
namespace invoice_pdf_test {

using namespace korvo;
using namespace korvo::printing;
using T = InvoiceElementType;

InvoiceDocument sale()
{
    InvoiceDocument invoice;
    invoice.id = QStringLiteral("41");
    invoice.invoiceNumber = QStringLiteral("ZZ22-00120");
    invoice.localInvoiceNumber = QStringLiteral("ZZ22-00120");
    invoice.date = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 59));
    invoice.createdAt = invoice.date;
    invoice.status = QStringLiteral("confirmed");
    invoice.customerId = 3;
    invoice.customerName = QStringLiteral("سالم العمري");
    InvoiceDocumentItem coffee;
    coffee.productName = QStringLiteral("قهوة عربية");
    coffee.unitName = QStringLiteral("كيس");
    coffee.quantity = 2;
    coffee.unitPrice = 500;
    coffee.totalPrice = 1000;
    InvoiceDocumentItem tea;
    tea.productName = QStringLiteral("Green tea");
    tea.quantity = 1;
    tea.unitPrice = 250;
    tea.totalPrice = 250;
    invoice.items = { coffee, tea };
    invoice.subtotal = 1250;
    invoice.taxAmount = 163.04;
    invoice.totalAmount = 1250;
    invoice.paidAmount = 1250;
    invoice.dueAmount = 0;
    return invoice;
}

InvoiceTemplateElement element(T type, int order, QVariantMap properties = {})
{
    InvoiceTemplateElement e;
    e.id = QStringLiteral("e%1").arg(order);
    e.type = type;
    e.orderIndex = order;
    e.properties = std::move(properties);
    e.style.fontSize = 11;
    return e;
}

InvoiceTemplate fullTemplate()
{
    InvoiceTemplate t;
    t.paperSize = PaperSize::a4;
    int i = 0;
    for (const T type :
        { T::companyName, T::invoiceTitle, T::invoiceNumber, T::invoiceDate, T::customerName }) {
        t.elements.push_back(element(type, i++));
    }
    t.elements[0].style.fontWeight = QStringLiteral("bold");
    t.elements[0].style.fontSize = 18;
    t.elements[0].style.textAlign = QStringLiteral("center");
    t.elements.push_back(element(T::itemsTable, i++,
        { { QStringLiteral("columns"),
            QVariantList { QStringLiteral("name"), QStringLiteral("quantity"), QStringLiteral("unit"),
                QStringLiteral("price"), QStringLiteral("total") } } }));
    for (const T type : { T::subtotal, T::tax, T::total, T::paidAmount, T::horizontalLine }) {
        t.elements.push_back(element(type, i++));
    }
    t.elements.push_back(element(T::qrCode, i++, { { QStringLiteral("size"), 110.0 } }));
    t.elements.push_back(element(T::invoiceBarcode, i++));
    t.elements.back().style.textAlign = QStringLiteral("center");
    t.elements.push_back(element(T::signature, i++));
    return t;
}

InvoicePdfInputs inputs(doc::Direction direction = doc::Direction::rightToLeft)
{
    InvoicePdfInputs in;
    db::CompanySetting company;
    company.name = QStringLiteral("متجر كورفو");
    company.taxNumber = QStringLiteral("300000000000003");
    in.company = company;
    in.currency = QStringLiteral("SAR");
    in.decimals = 2;
    in.direction = direction;
    in.showInvoiceBarcode = true;
    in.qrPayload = einvoice_qr::base64For(sale(), company);
    return in;
}

bool toolsPresent(std::initializer_list<const char *> tools)
{
    for (const char *tool : tools) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return false;
        }
    }
    return true;
}

QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    if (exitCode) {
        *exitCode = process.exitCode();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString writePdf(
    const test::TempFolder &folder, const QByteArray &pdf, const QString &name = QStringLiteral("i.pdf"))
{
    const QString path = folder.path(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(pdf);
    return path;
}

// Every symbol zbarimg finds on the PDF's pages, as "CODE-128:value" lines.
QStringList decodeSymbols(const test::TempFolder &folder, const QString &pdf)
{
    run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), pdf,
            folder.path(QStringLiteral("page")) });
    QStringList symbols;
    for (const QString &png : QDir(folder.root()).entryList({ QStringLiteral("page*.png") })) {
        symbols += run(QStringLiteral("zbarimg"), { QStringLiteral("-q"), folder.path(png) })
                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return symbols;
}

QString plainText(const QString &pdf)
{
    // Shaped Arabic comes back as presentation forms between direction marks.
    QString text = run(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") })
                       .normalized(QString::NormalizationForm_KC);
    text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
    return text;
}

TEST(InvoicePdf, ReadsBackWithItsTextCodesAndAValidStructure)
{
    if (!toolsPresent({ "pdftotext", "qpdf", "pdftoppm", "zbarimg" })) {
        GTEST_SKIP() << "poppler-utils, qpdf and zbar-tools are needed";
    }
    const InvoicePdfInputs in = inputs();
    const QByteArray pdf = invoice_pdf::render(sale(), fullTemplate(), in);
    test::TempFolder folder;
    const QString path = writePdf(folder, pdf);
    test::saveArtifact(invoice_pdf::layout(sale(), fullTemplate(), in).renderPage(0, 2),
        QStringLiteral("invoice_pdf_rtl.png"));

    int check = -1;
    run(QStringLiteral("qpdf"), { QStringLiteral("--check"), path }, &check);
    EXPECT_EQ(check, 0);

    const QString text = plainText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("قهوة عربية"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("سالم العمري")));
    EXPECT_TRUE(text.contains(QStringLiteral("متجر كورفو")));
    EXPECT_TRUE(text.contains(QStringLiteral("1,000.00 SAR")));
    EXPECT_TRUE(text.contains(QStringLiteral("1,250.00 SAR")));
    EXPECT_TRUE(text.contains(QStringLiteral("163.04 SAR")));
    EXPECT_TRUE(text.contains(QStringLiteral("ZZ22-00120")));
    EXPECT_FALSE(text.contains(QStringLiteral("SAR SAR")));

    const QStringList symbols = decodeSymbols(folder, path);
    // The page as a PDF reader draws it, kept for review.
    test::saveArtifact(
        QImage(folder.path(QStringLiteral("page-1.png"))), QStringLiteral("invoice_pdf_page1.png"));
    EXPECT_TRUE(symbols.contains(QStringLiteral("CODE-128:ZZ22-00120"))) << symbols.join(u'|').toStdString();
    EXPECT_TRUE(symbols.contains(QStringLiteral("QR-Code:") + in.qrPayload))
        << symbols.join(u'|').toStdString();
    EXPECT_EQ(symbols.size(), 2) << "the template's own barcode element replaces the appended one";
}

TEST(InvoicePdf, AHiddenTemplateHoldsOnlyTheAppendedBarcode)
{
    if (!toolsPresent({ "pdftoppm", "zbarimg", "qpdf" })) {
        GTEST_SKIP() << "poppler-utils, qpdf and zbar-tools are needed";
    }
    InvoiceTemplate hidden = fullTemplate();
    for (InvoiceTemplateElement &e : hidden.elements) {
        e.isVisible = false;
    }
    InvoicePdfInputs in = inputs();
    EXPECT_EQ(invoice_pdf::layout(sale(), hidden, in).pageCount(), 1);
    {
        test::TempFolder folder;
        EXPECT_EQ(decodeSymbols(folder, writePdf(folder, invoice_pdf::render(sale(), hidden, in))),
            QStringList { QStringLiteral("CODE-128:ZZ22-00120") });
    }
    // An invoice number in Arabic letters gives way to the local number.
    InvoiceDocument arabicNumber = sale();
    arabicNumber.invoiceNumber = QStringLiteral("فاتورة ١٢");
    arabicNumber.localInvoiceNumber = QStringLiteral("AB12-00007");
    {
        test::TempFolder folder;
        EXPECT_EQ(decodeSymbols(folder, writePdf(folder, invoice_pdf::render(arabicNumber, hidden, in))),
            QStringList { QStringLiteral("CODE-128:AB12-00007") });
    }
    in.showInvoiceBarcode = false;
    {
        test::TempFolder folder;
        const QString path = writePdf(folder, invoice_pdf::render(sale(), hidden, in));
        int check = -1;
        run(QStringLiteral("qpdf"), { QStringLiteral("--check"), path }, &check);
        EXPECT_EQ(check, 0) << "an empty one-page document is still a valid PDF";
        EXPECT_TRUE(decodeSymbols(folder, path).isEmpty());
    }
}

// A 300-character company name still gives a QR code that scans, its name field cut to fit.
TEST(InvoicePdf, TheQrCodeOfALongCompanyNameScans)
{
    if (!toolsPresent({ "pdftoppm", "zbarimg" })) {
        GTEST_SKIP() << "poppler-utils and zbar-tools are needed";
    }
    db::CompanySetting company;
    company.name = QString(300, QChar(0x0645)); // م, two bytes each
    company.taxNumber = QStringLiteral("300000000000003");
    InvoicePdfInputs in = inputs();
    in.showInvoiceBarcode = false;
    in.qrPayload = einvoice_qr::base64For(sale(), company);
    InvoiceTemplate t;
    t.elements.push_back(element(T::qrCode, 0, { { QStringLiteral("size"), 200.0 } }));
    test::TempFolder folder;
    const QStringList symbols = decodeSymbols(folder, writePdf(folder, invoice_pdf::render(sale(), t, in)));
    ASSERT_EQ(symbols.size(), 1);
    ASSERT_TRUE(symbols[0].startsWith(QStringLiteral("QR-Code:")));
    const QByteArray tlv = QByteArray::fromBase64(symbols[0].mid(8).toLatin1());
    ASSERT_GE(tlv.size(), 2);
    EXPECT_EQ(tlv[0], 1);
    EXPECT_EQ(static_cast<quint8>(tlv[1]), 254); // 127 whole letters
    EXPECT_EQ(tlv.mid(2, 254), QString(127, QChar(0x0645)).toUtf8());
    EXPECT_EQ(tlv[2 + 254], 2); // the next field starts where the length says
}

TEST(InvoicePdf, AFailingElementIsLeftOutAndTheRestStillDrawn)
{
    if (!toolsPresent({ "pdftotext", "pdftoppm", "zbarimg" })) {
        GTEST_SKIP() << "poppler-utils and zbar-tools are needed";
    }
    InvoiceTemplate t;
    t.elements.push_back(element(T::spacer, 0, { { QStringLiteral("height"), QStringLiteral("tall") } }));
    t.elements.push_back(element(T::invoiceNumber, 1));
    // A barcode element that cannot be drawn: left out silently, and no barcode is appended.
    t.elements.push_back(
        element(T::invoiceBarcode, 2, { { QStringLiteral("width"), QStringLiteral("wide") } }));
    test::LogCapture log;
    const QByteArray pdf = invoice_pdf::render(sale(), t, inputs(doc::Direction::leftToRight));
    const QStringList failures = log.linesStartingWith(QStringLiteral("Error building template element: "));
    EXPECT_EQ(failures.size(), 1) << failures.join(u'|').toStdString();
    test::TempFolder folder;
    const QString path = writePdf(folder, pdf);
    EXPECT_TRUE(plainText(path).contains(QStringLiteral("ZZ22-00120")));
    EXPECT_TRUE(decodeSymbols(folder, path).isEmpty());
}

// The columns where the page holds dark pixels.
std::pair<int, int> inkColumns(const QImage &page)
{
    int first = page.width();
    int last = -1;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return { first, last };
}

struct PlaceCase {
    const char *align;
    doc::Direction direction;
    bool atRight;
};

class InvoicePdfPlacement : public ::testing::TestWithParam<PlaceCase> { };

TEST_P(InvoicePdfPlacement, TextAlignPlacesABlockByTheDocumentsDirection)
{
    InvoiceTemplate t;
    t.elements.push_back(element(T::qrCode, 0, { { QStringLiteral("size"), 80.0 } }));
    t.elements[0].style.textAlign = QString::fromLatin1(GetParam().align);
    const QImage page = invoice_pdf::layout(sale(), t, inputs(GetParam().direction)).renderPage(0);
    const auto [first, last] = inkColumns(page);
    ASSERT_LT(first, last);
    const double centre = (first + last) / 2.0;
    if (GetParam().atRight) {
        EXPECT_GT(centre, page.width() * 0.6);
    } else {
        EXPECT_LT(centre, page.width() * 0.4);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InvoicePdfPlacement,
    ::testing::Values(PlaceCase { "auto_end", doc::Direction::leftToRight, true },
        PlaceCase { "auto_end", doc::Direction::rightToLeft, false },
        PlaceCase { "", doc::Direction::leftToRight, false },
        PlaceCase { "start", doc::Direction::rightToLeft, true },
        PlaceCase { "right", doc::Direction::leftToRight, true },
        PlaceCase { "left", doc::Direction::rightToLeft, false }));

TEST(InvoicePdf, ColoursAndDirections)
{
    EXPECT_EQ(invoice_pdf::color(QStringLiteral("#80FF0000")), QColor(255, 0, 0, 128));
    EXPECT_EQ(invoice_pdf::color(QStringLiteral("#1B5E9B")), QColor(0x1B, 0x5E, 0x9B, 255));
    for (const char *bad : { "red", "", "#12", "0xFF0000", "#GG0000", "abc" }) {
        EXPECT_EQ(invoice_pdf::color(QString::fromLatin1(bad)), QColor(Qt::black)) << bad;
    }
    EXPECT_EQ(invoice_pdf::directionFor(QStringLiteral("ar")), doc::Direction::rightToLeft);
    EXPECT_EQ(invoice_pdf::directionFor(QStringLiteral("ar-DZ")), doc::Direction::rightToLeft);
    EXPECT_EQ(invoice_pdf::directionFor(QStringLiteral("fr")), doc::Direction::leftToRight);
    EXPECT_EQ(invoice_pdf::directionFor(QStringLiteral("arn")), doc::Direction::leftToRight);
}

TEST(InvoicePdf, AnItemsTableOfNoItemsDrawsNothingNotEvenItsFrame)
{
    InvoiceTemplate t;
    t.elements.push_back(element(T::itemsTable, 0));
    t.elements[0].style.showBorder = true;
    t.elements[0].style.marginTop = 40;
    InvoiceDocument empty = sale();
    empty.items.clear();
    InvoicePdfInputs in = inputs();
    in.showInvoiceBarcode = false;
    const auto [first, last] = inkColumns(invoice_pdf::layout(empty, t, in).renderPage(0));
    EXPECT_GT(first, last) << "blank page";
}

TEST(InvoicePdf, ALogoOutsideTheProgramsFoldersIsNotRead)
{
    test::TempFolder folder;
    const QString inside = folder.path(QStringLiteral("support/logo.png"));
    QDir().mkpath(folder.path(QStringLiteral("support")));
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(Qt::black);
    ASSERT_TRUE(logo.save(inside));
    const QString outside = folder.path(QStringLiteral("elsewhere.png"));
    ASSERT_TRUE(logo.save(outside));

    InvoicePdfInputs in = inputs(doc::Direction::leftToRight);
    in.showInvoiceBarcode = false;
    in.folders.applicationSupport = folder.path(QStringLiteral("support"));
    auto inkOf = [&](const QString &path) {
        InvoiceTemplate t;
        t.elements.push_back(element(T::companyLogo, 0, { { QStringLiteral("imagePath"), path } }));
        const auto [first, last] = inkColumns(invoice_pdf::layout(sale(), t, in).renderPage(0));
        return last >= first;
    };
    EXPECT_TRUE(inkOf(inside));
    test::LogCapture log;
    EXPECT_FALSE(inkOf(outside));
    EXPECT_FALSE(inkOf(folder.path(QStringLiteral("support/../elsewhere.png"))));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Error loading logo image: ")).size(), 2);
    EXPECT_FALSE(inkOf(QStringLiteral("assets/images/logo.png")));
    EXPECT_FALSE(inkOf(QStringLiteral("https://example.com/logo.png")));
}

TEST(InvoicePdf, ALongItemsTableFlowsOnWithItsHeaderOnEveryPage)
{
    if (!toolsPresent({ "pdftotext" })) {
        GTEST_SKIP() << "poppler-utils is needed";
    }
    InvoiceDocument invoice = sale();
    invoice.items.clear();
    for (int i = 1; i <= 90; ++i) {
        InvoiceDocumentItem item;
        item.productName = QStringLiteral("Item %1").arg(i);
        item.quantity = i;
        item.unitPrice = 2;
        item.totalPrice = 2.0 * i;
        invoice.items.push_back(item);
    }
    InvoiceTemplate t;
    t.elements.push_back(element(T::itemsTable, 0));
    t.elements.push_back(element(T::total, 1));
    InvoicePdfInputs in = inputs(doc::Direction::leftToRight);
    in.showInvoiceBarcode = false;
    const doc::PageFlow flow = invoice_pdf::layout(invoice, t, in);
    ASSERT_GE(flow.pageCount(), 3);
    test::TempFolder folder;
    const QString text = plainText(writePdf(folder, invoice_pdf::render(invoice, t, in)));
    EXPECT_EQ(text.count(QStringLiteral("product")), flow.pageCount());
    EXPECT_TRUE(text.contains(QStringLiteral("Item 90")));
    EXPECT_TRUE(text.contains(QStringLiteral("180.00 SAR")));
}

TEST(InvoicePdf, ItemPicturesAreReadOnlyForAnImageColumnAndInsideTheProgramsFolders)
{
    test::TempFolder folder;
    QDir().mkpath(folder.path(QStringLiteral("support/product_images")));
    QImage picture(300, 150, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString inside = folder.path(QStringLiteral("support/product_images/a.png"));
    const QString outside = folder.path(QStringLiteral("b.png"));
    ASSERT_TRUE(picture.save(inside));
    ASSERT_TRUE(picture.save(outside));
    InvoiceDocument invoice = sale();
    invoice.items[0].imageUrl = inside;
    invoice.items[1].imageUrl = outside;
    ImageFolders folders;
    folders.applicationSupport = folder.path(QStringLiteral("support"));

    InvoiceTemplate t;
    t.elements.push_back(element(T::itemsTable, 0));
    EXPECT_TRUE(PdfService::loadInvoiceItemImagesPng(invoice, t, folders).isEmpty()) << "no image column";
    t.elements[0].properties.insert(
        QStringLiteral("columns"), QVariantList { QStringLiteral("image"), QStringLiteral("name") });
    const QHash<QString, QByteArray> images = PdfService::loadInvoiceItemImagesPng(invoice, t, folders);
    ASSERT_EQ(images.size(), 1);
    const QImage loaded = QImage::fromData(images.value(inside), "PNG");
    EXPECT_EQ(loaded.size(), QSize(128, 64)); // shrunk for a 32-point cell
    t.elements[0].isVisible = false;
    EXPECT_TRUE(PdfService::loadInvoiceItemImagesPng(invoice, t, folders).isEmpty()) << "a hidden table";
}

// The preset template in Arabic with the program's texts, kept for review.
TEST(InvoicePdf, ThePresetInArabicAsAUserSeesIt)
{
    test::TestRegistry registry;
    registry.locale().switchTo(AppLocale { QStringLiteral("ar"), {} });
    registry.registry().registerSingleton<Translator>(std::make_shared<TableTranslator>(registry.locale()));
    InvoiceDocument invoice = sale();
    invoice.notes = QStringLiteral("التسليم يوم الاثنين");
    InvoicePdfInputs in = inputs();
    const doc::PageFlow flow
        = invoice_pdf::layout(invoice, invoice_template_presets::standard(PaperSize::a4), in);
    EXPECT_EQ(flow.pageCount(), 1);
    test::saveArtifact(flow.renderPage(0, 2), QStringLiteral("invoice_pdf_preset_ar.png"));
    if (toolsPresent({ "pdftotext" })) {
        test::TempFolder folder;
        const QString text = plainText(writePdf(
            folder, invoice_pdf::render(invoice, invoice_template_presets::standard(PaperSize::a4), in)));
        EXPECT_TRUE(text.contains(QStringLiteral("الإجمالي"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("التسليم يوم الاثنين")));
    }
}

} // namespace invoice_pdf_test
} // namespace
