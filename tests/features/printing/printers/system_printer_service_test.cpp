#include "core/settings/preference_store.h"
#include "features/printing/data/printers/print_settings.h"
#include "features/printing/data/printers/system_printer_service.h"
#include "support/async.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using namespace korvo;
using namespace korvo::printing;

class SystemTestBackend : public SystemPrinterBackend {
public:
    struct Job {
        SystemPrinter printer;
        QByteArray pdf;
        PageFormat format;
    };
    QList<Job> jobs;
    bool failListing = false;

    QCoro::Task<QList<SystemPrinter>> listPrinters() override
    {
        if (failListing) {
            throw std::runtime_error("no spooler");
        }
        co_return QList<SystemPrinter> { { QStringLiteral("ipp://office"), QStringLiteral("Office"), true,
            true } };
    }
    QCoro::Task<bool> printPdf(SystemPrinter printer, QByteArray pdf, PageFormat format) override
    {
        jobs.append({ printer, pdf, format });
        co_return true;
    }
};

PrintView systemTestView()
{
    doc::BoxStyle style;
    style.background = QColor(Qt::black);
    return PrintView { doc::box(doc::gap(40, 20), style), 100, {} };
}

class SystemPrinterServiceTest : public ::testing::Test {
protected:
    MemoryPreferenceStore store;
    PrintSettingsService settings { store };
    std::shared_ptr<SystemTestBackend> backend = std::make_shared<SystemTestBackend>();
    SystemPrinterService service { store, settings, backend };
};

TEST_F(SystemPrinterServiceTest, NothingPrintsWithoutAChosenPrinter)
{
    EXPECT_FALSE(service.isConnected());
    EXPECT_FALSE(test::await(service.printPdf(QByteArray("%PDF-1.4"), PageFormat {})));
    EXPECT_FALSE(test::await(service.printWidget(systemTestView())));
    EXPECT_FALSE(test::await(service.printText(QStringLiteral("x"))));
    EXPECT_FALSE(test::await(service.testPrint()));
    EXPECT_TRUE(backend->jobs.isEmpty());
}

TEST_F(SystemPrinterServiceTest, PdfReachesTheChosenPrinterUnchanged)
{
    const auto printers = test::await(service.listPrinters());
    ASSERT_EQ(printers.size(), 1);
    QSignalSpy status(&service, &ReceiptPrinter::connectionStatusChanged);
    ASSERT_TRUE(test::await(service.selectPrinter(printers[0])));
    EXPECT_EQ(store.getString(system_printer_keys::url), QStringLiteral("ipp://office"));

    const QByteArray pdf("%PDF-1.7\n1 0 obj\n");
    const PageFormat a5Landscape
        = office_page_format::pdfPageFormatFor(PrintPaperSize::a5, PrintOrientation::landscape);
    ASSERT_TRUE(test::await(service.printPdf(pdf, a5Landscape)));
    ASSERT_EQ(backend->jobs.size(), 1);
    EXPECT_EQ(backend->jobs[0].pdf, pdf);
    EXPECT_EQ(backend->jobs[0].format, a5Landscape);
    EXPECT_EQ(backend->jobs[0].printer,
        (SystemPrinter { QStringLiteral("ipp://office"), QStringLiteral("Office"), false, true }));

    // Remembered across runs: a fresh service prints to it after its restore.
    SystemPrinterService again(store, settings, backend);
    test::await(again.restoreSavedPrinter());
    EXPECT_TRUE(again.isConnected());

    store.setFailWrites(true);
    test::await(service.disconnect());
    EXPECT_FALSE(service.isConnected());
    ASSERT_EQ(status.count(), 2);
    EXPECT_FALSE(status.at(1).at(0).toBool());
}

TEST_F(SystemPrinterServiceTest, ViewGoesAsImagePagesOfThePaperFormat)
{
    ASSERT_TRUE(test::await(
        service.selectPrinter({ QStringLiteral("ipp://office"), QStringLiteral("Office"), false, true })));
    test::await(settings.setPaperSize(PrintPaperSize::a4));
    test::await(settings.setOrientation(PrintOrientation::landscape));
    ASSERT_TRUE(test::await(service.printWidget(systemTestView())));
    ASSERT_EQ(backend->jobs.size(), 1);
    EXPECT_TRUE(backend->jobs[0].pdf.startsWith("%PDF-"));
    EXPECT_TRUE(backend->jobs[0].format.isLandscape());
    EXPECT_EQ(backend->jobs[0].format,
        office_page_format::pdfPageFormatFor(PrintPaperSize::a4, PrintOrientation::landscape));
}

TEST_F(SystemPrinterServiceTest, UnlistablePrintersGiveAnEmptyList)
{
    backend->failListing = true;
    EXPECT_TRUE(test::await(service.listPrinters()).isEmpty());
}

} // namespace
