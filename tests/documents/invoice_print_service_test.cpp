#include "core/localisation/app_locales.h"
#include "core/localisation/translation_tables.h"
#include "core/permissions/permission_service.h"
#include "core/session/company_settings_service.h"
#include "core/settings/preference_store.h"
#include "database/app_database.h"
#include "features/printing/data/invoice_item_images.h"
#include "features/printing/data/invoice_print_service.h"
#include "features/printing/data/invoice_sample.h"
#include "features/printing/data/invoice_settings_service.h"
#include "features/printing/data/invoice_template_presets.h"
#include "features/printing/data/invoice_template_renderer.h"
#include "features/printing/data/invoice_template_store.h"
#include "features/printing/data/pdf_service.h"
#include "features/printing/data/printers/printer_manager.h"
#include "features/printing/data/printers/wifi_printer_service.h"
#include "features/printing/escpos/escpos_stream.h"
#include "features/printing/printers/fake_network_printer.h"
#include "support/async.h"
#include "support/manual_delay.h"
#include "support/temp_files.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {
namespace invoice_print_service_test {

using namespace korvo;
using namespace korvo::printing;

// The system printer as the print flow sees it: keeps every PDF it is given.
class RecordingSystemPrinter final : public AbsentReceiptPrinter {
public:
    bool isConnected() const override { return connected; }
    QCoro::Task<bool> printPdf(QByteArray pdf, PageFormat format) override
    {
        pdfs.push_back(pdf);
        formats.push_back(format);
        co_return true;
    }
    QCoro::Task<bool> printWidget(PrintView) override
    {
        ++views;
        co_return true;
    }

    bool connected = true;
    std::vector<QByteArray> pdfs;
    std::vector<PageFormat> formats;
    int views = 0;
};

// The stored templates as the print flow asks them: none by id, a preset for each paper.
class PaperPresetStore final : public PresetInvoiceTemplateStore {
public:
    InvoiceTemplate defaultFor(PaperSize paper) const override
    {
        return invoice_template_presets::standard(paper);
    }
};

class InvoicePrinting : public ::testing::Test {
protected:
    InvoicePrinting()
    {
        registry.locale().switchTo(AppLocale { QStringLiteral("ar"), {} });
        registry.registry().registerSingleton<Translator>(
            std::make_shared<TableTranslator>(registry.locale()));
        test::await(printSettings.loadSettings());
        PrinterManager::Printers printers;
        printers.system = system;
        printers.wifi = wifi;
        manager = std::make_unique<PrinterManager>(store, std::move(printers));
        route.printSettings = &printSettings;
        route.printers = manager.get();
        route.renderer = &renderer;
        route.pdf = &pdf;
    }

    void choose(PrinterConnectionType type) { test::await(manager->setSelectedPrinterType(type)); }

    InvoicePrintService printService()
    {
        InvoicePrintService::Services services;
        services.route = route;
        services.templates = &templates;
        services.languageCode = [] { return QStringLiteral("ar"); };
        services.logPrint = [this](QString label, QString) { return logged(label); };
        return InvoicePrintService(std::move(services));
    }
    QCoro::Task<void> logged(QString label)
    {
        printLog.append(label);
        co_return;
    }

    InvoiceTestPrint testPrint()
    {
        InvoiceTestPrint::Services services;
        services.route = route;
        services.languageCode = [] { return QStringLiteral("ar"); };
        return InvoiceTestPrint(std::move(services));
    }

    test::TestRegistry registry;
    test::TempFolder folder;
    std::unique_ptr<db::AppDatabase> db
        = db::AppDatabase::forTesting(folder.path(QStringLiteral("pos.sqlite")));
    MemoryPreferenceStore store;
    PermissionService permissions { store };
    CompanySettingsService company { *db, store, permissions,
        [] { return std::shared_ptr<const sync::SyncStrategy>(); } };
    InvoiceSettingsService settings { store };
    PdfService pdf { company, settings, ImageFolders {} };
    PaperPresetStore templates;
    InvoiceTemplateRenderer renderer;
    PrintSettingsService printSettings { store };
    std::shared_ptr<RecordingSystemPrinter> system = std::make_shared<RecordingSystemPrinter>();
    test::FakeNetworkPrinter fakePrinter;
    std::shared_ptr<test::ManualDelay> delay = std::make_shared<test::ManualDelay>();
    std::shared_ptr<WifiPrinterService> wifi
        = std::make_shared<WifiPrinterService>(store, printSettings, delay);
    std::unique_ptr<PrinterManager> manager;
    InvoicePrintRoute route;
    QStringList printLog;
};

bool pdftotextPresent()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString pdfText(const test::TempFolder &folder, const QByteArray &pdf)
{
    const QString path = folder.path(QStringLiteral("printed.pdf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(pdf);
    file.close();
    QProcess process;
    process.start(QStringLiteral("pdftotext"), { path, QStringLiteral("-") });
    process.waitForFinished(60000);
    // Shaped Arabic comes back as presentation forms between direction marks.
    QString text
        = QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
    return text;
}

TEST_F(InvoicePrinting, TheSampleGoesToTheSystemPrinterAsAPdfOfTheTemplatesPaper)
{
    test::await(printSettings.setPaperSize(PaperSize::a4));
    choose(PrinterConnectionType::system);
    const InvoiceTestPrintResult result = test::await(
        testPrint().printInvoiceTemplateSample(2, invoice_template_presets::standard(PaperSize::a4)));
    EXPECT_EQ(toString(result), QStringLiteral("InvoiceTestPrintResult.printed"));
    ASSERT_EQ(system->pdfs.size(), 1u);
    EXPECT_EQ(system->views, 0);
    EXPECT_NEAR(system->formats[0].size.width(), 595.3, 0.5);
    EXPECT_NEAR(system->formats[0].size.height(), 841.9, 0.5);
    if (!pdftotextPresent()) {
        GTEST_SKIP() << "poppler-utils is needed to read the PDF back";
    }
    const QString text = pdfText(folder, system->pdfs[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("1042"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("357"))) << text.toStdString();
    // Arabic comes back in reading order, not reversed.
    EXPECT_TRUE(text.contains(QStringLiteral("مياه معدنية"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ةيندعم هايم")));
}

TEST_F(InvoicePrinting, TestPrintRefusesBeforePrinting)
{
    struct Case {
        const char *name;
        PaperSize printerPaper;
        PaperSize templatePaper;
        bool connected;
        InvoiceTestPrintResult expected;
    };
    const std::vector<Case> cases {
        { "80 mm template on 58 mm paper", PaperSize::mm58, PaperSize::mm80, true,
            InvoiceTestPrintResult::paperMismatch },
        { "no printer", PaperSize::mm80, PaperSize::mm80, false, InvoiceTestPrintResult::notConnected },
    };
    choose(PrinterConnectionType::system);
    for (const Case &c : cases) {
        test::await(printSettings.setPaperSize(c.printerPaper));
        system->connected = c.connected;
        const InvoiceTestPrintResult result = test::await(
            testPrint().printInvoiceTemplateSample(2, invoice_template_presets::standard(c.templatePaper)));
        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_TRUE(system->pdfs.empty() && system->views == 0) << c.name;
    }
    EXPECT_EQ(
        testPrintMessage(InvoiceTestPrintResult::paperMismatch, PaperSize::mm80, PaperSize::mm58).isEmpty(),
        false);
}

TEST_F(InvoicePrinting, AnUnknownTemplateIdPrintsTheDefaultOfThePrintersPaper)
{
    test::await(printSettings.setPaperSize(PaperSize::a5));
    choose(PrinterConnectionType::system);
    PrintableInvoice invoice;
    invoice.invoiceNumber = QStringLiteral("77");
    invoice.templateId = QStringLiteral("no-such-template");
    EXPECT_TRUE(test::await(printService().printInvoiceWithTemplate(invoice)));
    ASSERT_EQ(system->formats.size(), 1u);
    EXPECT_EQ(system->formats[0], pageFormatOf(PaperSize::a5, false));
    EXPECT_EQ(printLog, QStringList { QStringLiteral("#77") });
}

TEST_F(InvoicePrinting, AScreenSaleReachesTheNetworkPrinterAsARasterAfterAReset)
{
    test::await(printSettings.setPaperSize(PaperSize::mm80));
    ASSERT_TRUE(
        test::await(wifi->connect(QStringLiteral("127.0.0.1"), fakePrinter.port(), QStringLiteral("Till"))));
    choose(PrinterConnectionType::wifi);
    PrintableInvoice invoice;
    invoice.invoiceNumber = QStringLiteral("1042");
    invoice.dateText = QStringLiteral("31/01/2025"); // not a date the flow reads: printed as now
    invoice.netTotal = 357;
    invoice.paidAmount = 300;
    invoice.remainingAmount = 57;
    PrintableLine line;
    line.name = QStringLiteral("Dates");
    line.quantity = 1.5;
    line.price = 40;
    line.total = 60;
    invoice.lines = { line };

    EXPECT_TRUE(test::await(printService().printInvoiceWithTemplate(invoice)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fakePrinter.bytes().size() > 100; }, 5000));
    const std::vector<test::EscPosCommand> commands = test::parseEscPos(fakePrinter.bytes());
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().kind, test::EscPosCommand::Kind::reset);
    const auto raster = std::find_if(commands.begin(), commands.end(),
        [](const test::EscPosCommand &c) { return c.kind == test::EscPosCommand::Kind::raster; });
    ASSERT_NE(raster, commands.end()) << test::describeEscPos(fakePrinter.bytes()).toStdString();
    EXPECT_EQ(raster->widthBytes, 72);
    EXPECT_GT(raster->rows, 100);
}

TEST(InvoiceFromScreen, RemainderMakesASaleDeferredAndOddDatesPrintAsNow)
{
    const QDateTime now(QDate(2025, 2, 3), QTime(10, 0));
    struct Case {
        const char *name;
        double remaining;
        QString date;
        QString paymentType;
        QDateTime printed;
    };
    const std::vector<Case> cases {
        { "owing", 57, QStringLiteral("2025-01-31T09:30:00"), QStringLiteral("deferred"),
            QDateTime(QDate(2025, 1, 31), QTime(9, 30)) },
        { "settled", 0, QStringLiteral("2025-01-31"), QStringLiteral("cash"),
            QDate(2025, 1, 31).startOfDay() },
        { "day first", 0, QStringLiteral("31/01/2025"), QStringLiteral("cash"), now },
    };
    for (const Case &c : cases) {
        PrintableInvoice invoice;
        invoice.remainingAmount = c.remaining;
        invoice.dateText = c.date;
        const InvoiceDocument d = invoiceDocumentOf(invoice, now);
        EXPECT_EQ(d.paymentType, c.paymentType) << c.name;
        EXPECT_EQ(d.date, c.printed) << c.name;
        EXPECT_EQ(d.dueAmount, c.remaining) << c.name;
    }
}

TEST(InvoiceItemImages, OnePathPerPictureAndNoneForAnEmptyPath)
{
    test::TempFolder pictures;
    QDir().mkpath(pictures.path(QStringLiteral("support/product_images")));
    const QString path = pictures.path(QStringLiteral("support/product_images/dates.png"));
    QImage square(300, 200, QImage::Format_ARGB32);
    square.fill(Qt::darkGreen);
    ASSERT_TRUE(square.save(path));
    ImageFolders folders;
    folders.applicationSupport = pictures.path(QStringLiteral("support"));

    InvoiceDocument invoice;
    for (const QString &url : { path, QString(), path, QStringLiteral("https://example.com/a.png") }) {
        InvoiceDocumentItem item;
        item.imageUrl = url;
        invoice.items.push_back(item);
    }
    InvoiceTemplateElement table;
    table.id = QStringLiteral("items");
    table.type = InvoiceElementType::itemsTable;
    table.properties.insert(
        QStringLiteral("columns"), QVariantList { QStringLiteral("image"), QStringLiteral("name") });
    InvoiceTemplate t;
    t.elements.push_back(table);
    EXPECT_EQ(invoice_item_images::invoiceItemImagePaths(invoice, t),
        (QStringList { path, QStringLiteral("https://example.com/a.png") }));

    const QHash<QString, QByteArray> pngs
        = invoice_item_images::loadInvoiceItemImagesPng(invoice, t, folders);
    ASSERT_EQ(pngs.keys(), QStringList { path }); // nothing is downloaded while a print waits
    EXPECT_EQ(QImage::fromData(pngs.value(path)).size(), QSize(128, 85));
    EXPECT_TRUE(invoice_item_images::invoiceItemImage(QString(), folders).isNull());
}

} // namespace invoice_print_service_test
} // namespace
