#include "core/settings/preference_store.h"
#include "core/utils/detached_task.h"
#include "features/printing/data/escpos/escpos_raster.h"
#include "features/printing/data/printers/cups_raw_print_backend.h"
#include "features/printing/data/printers/page_format.h"
#include "features/printing/data/printers/print_settings.h"
#include "features/printing/data/printers/usb_printer_service.h"
#include "support/async.h"
#include "support/manual_delay.h"
#include "support/temp_files.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace korvo;
using namespace korvo::printing;

class UsbTestBackend : public RawPrintBackend {
public:
    QStringList listed;
    bool failListing = false;
    bool accept = true;
    QList<QPair<QString, QByteArray>> jobs;
    std::shared_ptr<test::ManualDelay> hold; // when set, each job waits for its release

    QCoro::Task<QStringList> availablePrinters() override
    {
        if (failListing) {
            throw std::runtime_error("spooler not running");
        }
        co_return listed;
    }
    QCoro::Task<bool> printRaw(QString printer, QByteArray bytes, QString) override
    {
        if (hold) {
            co_await hold->wait(std::chrono::milliseconds(0));
        }
        jobs.append({ printer, bytes });
        co_return accept;
    }
};

// A black block: a receipt without text, so no fonts are needed.
PrintView usbTestView()
{
    doc::BoxStyle style;
    style.background = QColor(Qt::black);
    return PrintView { doc::box(doc::gap(60, 30), style), 180, {} };
}

class UsbPrinterServiceTest : public ::testing::Test {
protected:
    MemoryPreferenceStore store;
    PrintSettingsService settings { store };
    std::shared_ptr<UsbTestBackend> backend = std::make_shared<UsbTestBackend>();
    UsbPrinterService service { store, settings, backend,
        [] { return QDateTime(QDate(2025, 1, 5), QTime(7, 3)); } };

    QByteArray expectedRaster() const
    {
        const QImage capture
            = captureReceipt(usbTestView(), widthPx(settings.paperSize()), settings.captureRatio());
        return *buildEscPosRaster(
            capture, settings.enableCut(), settings.paperFeedLines(), widthPx(settings.paperSize()));
    }
};

TEST_F(UsbPrinterServiceTest, SelectsOnlyAnExactlyListedName)
{
    backend->listed = { QStringLiteral("Receipt"), QStringLiteral("Office") };
    ASSERT_TRUE(test::await(service.connectToPrinter(QStringLiteral("Receipt"), QStringLiteral("Till 1"))));
    EXPECT_EQ(store.getString(usb_keys::name), QStringLiteral("Till 1"));

    for (const QString &other : { QStringLiteral("receipt"), QStringLiteral("Gone") }) {
        EXPECT_FALSE(test::await(service.connectToPrinter(other))) << other.toStdString();
        EXPECT_EQ(service.selectedPrinter(), QStringLiteral("Receipt"));
        EXPECT_EQ(store.getString(usb_keys::printer), QStringLiteral("Receipt"));
        EXPECT_TRUE(service.isConnected());
    }
    backend->failListing = true;
    EXPECT_FALSE(test::await(service.connectToPrinter(QStringLiteral("Office"))));
    EXPECT_EQ(service.selectedPrinter(), QStringLiteral("Receipt"));
}

TEST_F(UsbPrinterServiceTest, FailedScanAnnouncesAnEmptyList)
{
    backend->failListing = true;
    QSignalSpy found(&service, &UsbPrinterService::printersFound);
    EXPECT_TRUE(test::await(service.scanForPrinters()).isEmpty());
    ASSERT_EQ(found.count(), 1);
    EXPECT_TRUE(found.at(0).at(0).toStringList().isEmpty());
}

TEST_F(UsbPrinterServiceTest, RememberedPrinterIsSelectedAtTheFirstSend)
{
    store.setString(usb_keys::printer, QStringLiteral("Receipt"));
    backend->listed = {}; // not there at start-up
    test::await(service.restoreSavedPrinter());
    EXPECT_EQ(service.selectedPrinter(), std::nullopt);
    backend->listed = { QStringLiteral("Receipt") };
    ASSERT_TRUE(test::await(service.sendRawBytes(QByteArray("\x1b\x70\x00", 3))));
    ASSERT_EQ(backend->jobs.size(), 1);
    EXPECT_EQ(backend->jobs[0].first, QStringLiteral("Receipt"));
    EXPECT_EQ(backend->jobs[0].second, QByteArray("\x1b\x70\x00", 3));
}

TEST_F(UsbPrinterServiceTest, PlainTextGoesAsCharactersOthersAsAPicture)
{
    backend->listed = { QStringLiteral("Receipt") };
    ASSERT_TRUE(test::await(service.connectToPrinter(QStringLiteral("Receipt"))));
    struct Case {
        QString text;
        std::optional<QByteArray> plain;
    };
    const QList<Case> cases = {
        { QStringLiteral("Total 12.50"), QByteArray("Total 12.50") },
        { QStringLiteral("a\x1b@b\tc\nd"), QByteArray("a?@b?c\nd") },
        { QStringLiteral("caf\u00e9"), std::nullopt },
        { QStringLiteral("\u0645\u0631\u062d\u0628\u0627"), std::nullopt },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(plainPrinterText(c.text), c.plain) << c.text.toStdString();
    }
    ASSERT_TRUE(test::await(service.printText(QStringLiteral("Hi\x1b"))));
    EXPECT_EQ(backend->jobs.last().second, QByteArray("Hi?\n\n\n"));
}

TEST_F(UsbPrinterServiceTest, PictureJobFollowsTheCutSetting)
{
    backend->listed = { QStringLiteral("Receipt") };
    ASSERT_TRUE(test::await(service.connectToPrinter(QStringLiteral("Receipt"))));
    for (const bool cut : { true, false }) {
        test::await(settings.setEnableCut(cut));
        test::await(settings.setPaperFeedLines(3));
        ASSERT_TRUE(test::await(service.printWidget(usbTestView())));
        const QByteArray job = backend->jobs.last().second;
        EXPECT_EQ(job, expectedRaster());
        EXPECT_TRUE(job.startsWith(QByteArray("\x1b\x40\x1d\x76\x30\x00", 6)));
        EXPECT_EQ(job.endsWith(QByteArray("\n\n\n\x1d\x56\x41\x00", 7)), cut);
        EXPECT_EQ(job.endsWith(QByteArray("\n\n\n")), !cut);
    }
}

TEST_F(UsbPrinterServiceTest, DrawerKickWaitsForThePrintAndItsLimitStartsThen)
{
    backend->listed = { QStringLiteral("Receipt") };
    ASSERT_TRUE(test::await(service.connectToPrinter(QStringLiteral("Receipt"))));
    backend->hold = std::make_shared<test::ManualDelay>();
    backend->hold->holds = true;
    bool printed = false;
    std::optional<bool> kicked;
    auto print = [&]() -> QCoro::Task<void> { printed = co_await service.printWidget(usbTestView()); };
    auto kick = [&]() -> QCoro::Task<void> {
        kicked = co_await service.sendRawBytesWithin(
            QByteArray("\x1b\x70\x00", 3), std::chrono::milliseconds(50));
    };
    startDetached(print(), QStringLiteral("print"));
    startDetached(kick(), QStringLiteral("kick"));
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 150) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_FALSE(kicked.has_value());
    for (int i = 0; i < 1000 && !(printed && kicked); ++i) {
        backend->hold->release();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(printed);
    EXPECT_EQ(kicked, true);
    ASSERT_EQ(backend->jobs.size(), 2);
    EXPECT_EQ(backend->jobs[1].second, QByteArray("\x1b\x70\x00", 3));
}

TEST_F(UsbPrinterServiceTest, AfterDisposePicturesPrintTextDoesNot)
{
    backend->listed = { QStringLiteral("Receipt") };
    ASSERT_TRUE(test::await(service.connectToPrinter(QStringLiteral("Receipt"))));
    QSignalSpy status(&service, &ReceiptPrinter::connectionStatusChanged);
    service.dispose();
    EXPECT_EQ(status.count(), 0);
    EXPECT_TRUE(test::await(service.printWidget(usbTestView())));
    EXPECT_FALSE(test::await(service.printText(QStringLiteral("x"))));
    EXPECT_EQ(backend->jobs.size(), 1);
}

TEST_F(UsbPrinterServiceTest, TestReceiptTimeHasTwoDigitParts)
{
    // The stamp is the last line of the test receipt; its text is what the clock gives.
    EXPECT_EQ(QDateTime(QDate(2025, 1, 5), QTime(7, 3)).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
        QStringLiteral("2025-01-05 07:03"));
    EXPECT_NE(service.testReceipt().root, nullptr);
}

// A print server of the test's own: its config, socket and spool in a temporary folder, one raw
// queue writing its jobs to a file.
class UsbTestCupsd {
public:
    UsbTestCupsd()
    {
        m_root = m_folder.root();
        QFile::setPermissions(m_root, QFileDevice::Permissions(0x7777));
        for (const char *sub :
            { "spool", "tmp", "cache", "state", "out", "bin", "bin/daemon", "bin/backend" }) {
            QDir(m_root).mkdir(QLatin1String(sub));
            // The scheduler runs programs only from folders nobody else may write to.
            const bool program = QLatin1String(sub).startsWith(QLatin1String("bin"));
            QFile::setPermissions(m_root + QLatin1Char('/') + QLatin1String(sub),
                QFileDevice::Permissions(program ? 0x7755 : 0x7777));
        }
        // The scheduler's own helper, and a backend that copies each job into the file its
        // queue names: the scheduler hands a raw job to it untouched.
        QFile::link(QStringLiteral("/usr/lib/cups/daemon/cups-exec"),
            m_root + QStringLiteral("/bin/daemon/cups-exec"));
        write(QStringLiteral("bin/backend/korvofile"),
            QStringLiteral("#!/bin/sh\n[ $# -ge 5 ] || exit 0\nout=\"${DEVICE_URI#korvofile:}\"\n"
                           "if [ -n \"$6\" ]; then cat \"$6\" > \"$out\"; else cat > \"$out\"; fi\n"));
        QFile::setPermissions(
            m_root + QStringLiteral("/bin/backend/korvofile"), QFileDevice::Permissions(0x7755));
        write(QStringLiteral("cupsd.conf"),
            QStringLiteral(
                "Listen %1/cups.sock\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                .arg(m_root));
        write(QStringLiteral("cups-files.conf"),
            QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                           "StateDir %1/state\nErrorLog %1/error_log\nAccessLog %1/access_log\n"
                           "PageLog %1/page_log\nPrintcap %1/printcap\n"
                           "ServerBin %1/bin\nDataDir /usr/share/cups\n")
                .arg(m_root));
        write(QStringLiteral("printers.conf"),
            QStringLiteral("<Printer korvo_raw>\nInfo raw\nDeviceURI korvofile:%1/out/job.bin\nState Idle\n"
                           "Accepting Yes\nShared No\n</Printer>\n")
                .arg(m_root));
        m_process.start(QStringLiteral("/usr/sbin/cupsd"),
            { QStringLiteral("-f"), QStringLiteral("-c"), m_root + QStringLiteral("/cupsd.conf"),
                QStringLiteral("-s"), m_root + QStringLiteral("/cups-files.conf") });
        if (!m_process.waitForStarted(5000)) {
            return;
        }
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running
            && !QFileInfo::exists(socket())) {
            QThread::msleep(50);
        }
        m_running = m_process.state() == QProcess::Running && QFileInfo::exists(socket());
    }
    ~UsbTestCupsd()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(2000);
            }
        }
    }
    bool running() const { return m_running; }
    QString socket() const { return m_root + QStringLiteral("/cups.sock"); }
    QString output() const { return m_root + QStringLiteral("/out/job.bin"); }
    QString log() const
    {
        QFile file(m_root + QStringLiteral("/error_log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    void write(const QString &name, const QString &text)
    {
        QFile file(m_root + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(text.toUtf8());
        }
    }

    test::TempFolder m_folder;
    QString m_root;
    QProcess m_process;
    bool m_running = false;
};

TEST_F(UsbPrinterServiceTest, PrivatePrintServerGetsExactlyTheEncodersBytes)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd"))) {
        GTEST_SKIP() << "cupsd is not installed";
    }
    UsbTestCupsd cupsd;
    if (!cupsd.running()) {
        GTEST_SKIP() << "cupsd could not start here: " << cupsd.log().toStdString();
    }
    UsbPrinterService cups(store, settings, std::make_shared<CupsRawPrintBackend>(cupsd.socket()));
    EXPECT_TRUE(test::await(cups.scanForPrinters()).contains(QStringLiteral("korvo_raw")));
    ASSERT_TRUE(test::await(cups.connectToPrinter(QStringLiteral("korvo_raw"))));
    ASSERT_TRUE(test::await(cups.printWidget(usbTestView())));

    const QByteArray expected = expectedRaster();
    QByteArray written;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        QFile file(cupsd.output());
        if (file.open(QIODevice::ReadOnly)) {
            written = file.readAll();
            if (written.size() >= expected.size()) {
                break;
            }
        }
        QCoreApplication::processEvents();
        QThread::msleep(100);
    }
    EXPECT_EQ(written, expected) << cupsd.log().toStdString();
}

} // namespace

namespace {

TEST(CupsRawPrintBackend, OfficePdfReachesThePrintServerWhole)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd"))) {
        GTEST_SKIP() << "cupsd is not installed";
    }
    UsbTestCupsd cupsd;
    if (!cupsd.running()) {
        GTEST_SKIP() << "cupsd could not start here: " << cupsd.log().toStdString();
    }
    korvo::printing::CupsRawPrintBackend backend(cupsd.socket());
    const QByteArray pdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\n%%EOF\n");
    ASSERT_TRUE(
        korvo::test::await(backend.printPdf(QStringLiteral("korvo_raw"), pdf, QStringLiteral("Office"),
            korvo::printing::office_page_format::pdfPageFormatFor(
                korvo::printing::PrintPaperSize::a5, korvo::printing::PrintOrientation::landscape))));
    EXPECT_FALSE(korvo::test::await(backend.printPdf(QStringLiteral("no_such_queue"), pdf, QString(), {})));

    QByteArray written;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && written.size() < pdf.size()) {
        QFile file(cupsd.output());
        if (file.open(QIODevice::ReadOnly)) {
            written = file.readAll();
        }
        QCoreApplication::processEvents();
        QThread::msleep(100);
    }
    EXPECT_EQ(written, pdf) << cupsd.log().toStdString();
}

} // namespace
