#include "core/settings/preference_store.h"
#include "features/printing/data/printers/bluetooth_transport.h"
#include "features/printing/data/printers/print_settings.h"
#include "features/printing/data/printers/printer_service.h"
#include "features/printing/data/printers/raw_print_backend.h"
#include "features/printing/data/printers/usb_printer_service.h"
#include "support/async.h"
#include "support/manual_delay.h"

#include <gtest/gtest.h>

namespace {

using namespace korvo;
using namespace korvo::printing;

class TextPicturesUsbBackend : public RawPrintBackend {
public:
    QList<QByteArray> jobs;
    QCoro::Task<QStringList> availablePrinters() override
    {
        co_return QStringList { QStringLiteral("Receipt") };
    }
    QCoro::Task<bool> printRaw(QString, QByteArray bytes, QString) override
    {
        jobs.append(bytes);
        co_return true;
    }
};

class TextPicturesBtTransport : public BluetoothPrinterTransport {
public:
    QByteArray sent;
    QCoro::Task<bool> connectPrinter(QString) override { co_return true; }
    QCoro::Task<bool> send(QByteArray chunk) override
    {
        sent += chunk;
        co_return true;
    }
    QCoro::Task<void> disconnectPrinter() override { co_return; }
    QCoro::Task<QList<BluetoothPrinter>> pairedDevices() override { co_return {}; }
    QCoro::Task<std::optional<bool>> adapterOn() override { co_return true; }
    QCoro::Task<void> requestPowerOn() override { co_return; }
};

// Rows of the first GS v 0 block, and the bytes after it.
std::pair<int, QByteArray> textPicturesRaster(const QByteArray &bytes)
{
    const qsizetype at = bytes.indexOf(QByteArray("\x1d\x76\x30\x00", 4));
    if (at < 0) {
        return { 0, {} };
    }
    const auto u = [&](qsizetype i) { return int(quint8(bytes.at(i))); };
    const int width = u(at + 4) | (u(at + 5) << 8);
    const int rows = u(at + 6) | (u(at + 7) << 8);
    return { rows, bytes.mid(at + 8 + qsizetype(width) * rows) };
}

TEST(PrinterTextPictures, UsbTextBeyondAsciiPrintsAsAPictureWithFeedAndCut)
{
    MemoryPreferenceStore store;
    PrintSettingsService settings(store);
    test::await(settings.setPaperFeedLines(4));
    auto backend = std::make_shared<TextPicturesUsbBackend>();
    UsbPrinterService service(store, settings, backend);
    ASSERT_TRUE(test::await(service.connectToPrinter(QStringLiteral("Receipt"))));
    for (const QString &text : { QStringLiteral("مرحبا بكم"), QStringLiteral("Café crème") }) {
        ASSERT_TRUE(test::await(service.printText(text)));
        const QByteArray job = backend->jobs.last();
        EXPECT_TRUE(job.startsWith(QByteArray("\x1b\x40\x1d\x76\x30\x00", 6))) << text.toStdString();
        const auto [rows, tail] = textPicturesRaster(job);
        EXPECT_GT(rows, 10) << text.toStdString();
        EXPECT_EQ(tail, QByteArray("\n\n\n\n\x1d\x56\x41\x00", 8)) << text.toStdString();
        EXPECT_FALSE(job.contains(text.toUtf8())); // never raw UTF-8
    }
    ASSERT_TRUE(test::await(service.testPrint()));
    EXPECT_GT(textPicturesRaster(backend->jobs.last()).first, 40);
}

TEST(PrinterTextPictures, BluetoothTestPrintIsOneCentredRaster)
{
    MemoryPreferenceStore store;
    PrintSettingsService settings(store);
    auto transport = std::make_shared<TextPicturesBtTransport>();
    PrinterService service(store, settings, transport, std::make_shared<test::ManualDelay>());
    ASSERT_TRUE(
        test::await(service.connectToPrinter({ QStringLiteral("AA"), QStringLiteral("PT-210"), {} })));
    ASSERT_TRUE(test::await(service.testPrint()));
    EXPECT_TRUE(
        transport->sent.startsWith(QByteArray("\x1b\x40\x1b\x61\x31\x1c\x2e\x1d\x76\x30\x00\x30\x00", 13)));
    const auto [rows, tail] = textPicturesRaster(transport->sent);
    EXPECT_GT(rows, 60);
    EXPECT_EQ(tail, QByteArray("\n\n"));
}

} // namespace
