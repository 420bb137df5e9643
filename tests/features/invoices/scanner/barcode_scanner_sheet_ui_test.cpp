#include "core/document/barcode_element.h"
#include "design/components/korvo_dialog.h"
#include "features/invoices/presentation/widgets/scanner/barcode_scanner_sheet.h"
#include "features/invoices/scanner/scanner_looks.h"
#include "support/artifacts.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace korvo {
namespace {
namespace barcode_scanner_sheet_ui_test {

// What the camera was asked, kept past the sheet that owns the camera.
struct CameraLog {
    int starts = 0;
    int stops = 0;
    bool torch = false;
};

// A camera fed by the test.
class FakeCamera : public BarcodeCamera {
public:
    explicit FakeCamera(std::shared_ptr<CameraLog> log)
        : m_log(std::move(log))
    {
    }
    void start() override { ++m_log->starts; }
    void stop() override { ++m_log->stops; }
    void setTorch(bool on) override
    {
        m_log->torch = on;
        Q_EMIT torchChanged(on);
    }
    bool torchOn() const override { return m_log->torch; }
    void show(const QImage &frame) { Q_EMIT frameArrived(frame); }
    void fail(CameraError error) { Q_EMIT errorOccurred(error); }

private:
    std::shared_ptr<CameraLog> m_log;
};

// A 640 x 480 camera frame with the symbol in its middle, up to four pixels a module, on a grey
// counter top.
QImage frameOf(const doc::BarcodeModules &modules)
{
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&frame);
    const double scale
        = std::max(1.0, std::floor(std::min(4.0, std::min(560 / modules.width, 400 / modules.height))));
    const QRectF symbol((640 - modules.width * scale) / 2, (480 - modules.height * scale) / 2,
        modules.width * scale, modules.height * scale);
    painter.fillRect(symbol, Qt::white);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF &bar : modules.bars) {
        painter.drawRect(QRectF(symbol.left() + bar.x() * scale, symbol.top() + bar.y() * scale,
            bar.width() * scale, bar.height() * scale));
    }
    return frame;
}

// The camera and the sheet are valid until the sheet closes; the log stays.
struct Opened {
    QPointer<KorvoModal> modal;
    FakeCamera *camera = nullptr;
    BarcodeScannerSheet *sheet = nullptr;
    std::shared_ptr<CameraLog> log = std::make_shared<CameraLog>();
};

struct SheetFixture {
    SheetFixture()
    {
        window.resize(420, 800);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    Opened open()
    {
        Opened out;
        auto camera = std::make_unique<FakeCamera>(out.log);
        out.camera = camera.get();
        BarcodeScannerSheet::Inputs in;
        in.camera = std::move(camera);
        in.playSound = [this] { ++sounds; };
        out.modal = BarcodeScannerSheet::show(&window, std::move(in), [this](const ScannedCode &code) {
            // The sheet is off the screen before its caller hears the code.
            const QList<BarcodeScannerSheet *> sheets = window.findChildren<BarcodeScannerSheet *>();
            sheetVisibleAtCallback = std::any_of(
                sheets.cbegin(), sheets.cend(), [](const BarcodeScannerSheet *s) { return s->isVisible(); });
            codes.push_back(code);
        });
        out.sheet = out.modal ? qobject_cast<BarcodeScannerSheet *>(out.modal->content()) : nullptr;
        return out;
    }

    test::TestRegistry registry;
    QWidget window;
    std::vector<ScannedCode> codes;
    int sounds = 0;
    bool sheetVisibleAtCallback = true;
};

struct SymbolCase {
    const char *name;
    doc::BarcodeModules (*draw)();
    QString text;
    BarcodeSymbology symbology;
};

class CameraSheetReads : public ::testing::TestWithParam<SymbolCase> { };

TEST_P(CameraSheetReads, TheCodeOfADrawnFrameOnceAndCloses)
{
    SheetFixture f;
    Opened opened = f.open();
    ASSERT_NE(opened.sheet, nullptr);
    EXPECT_EQ(opened.log->starts, 1);
    const QImage frame = frameOf(GetParam().draw());
    // The camera keeps seeing the same code while the first frame is being read.
    opened.camera->show(frame);
    opened.camera->show(frame);
    opened.camera->show(frame);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.codes.empty(); }, 10000)) << GetParam().name;
    // The frames still being read report nothing more.
    QTest::qWait(300);
    ASSERT_EQ(f.codes.size(), 1u);
    EXPECT_EQ(f.codes[0].text, GetParam().text);
    EXPECT_EQ(f.codes[0].symbology, GetParam().symbology);
    EXPECT_EQ(f.codes[0].source, BarcodeSource::camera);
    EXPECT_EQ(f.sounds, 1);
    EXPECT_FALSE(f.sheetVisibleAtCallback);
    EXPECT_GE(opened.log->stops, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.modal.isNull(); }, 2000));
}

INSTANTIATE_TEST_SUITE_P(Symbols, CameraSheetReads,
    ::testing::Values(SymbolCase { "ean13", [] { return doc::ean13Modules(QStringLiteral("4006381333931")); },
                          QStringLiteral("4006381333931"), BarcodeSymbology::ean13 },
        SymbolCase { "code128", [] { return doc::code128Modules(QStringLiteral("KORVO-128/x")); },
            QStringLiteral("KORVO-128/x"), BarcodeSymbology::code128 },
        SymbolCase { "qr", [] { return doc::qrModules(QByteArrayLiteral("INV-00042 L-17")); },
            // The space is cleaned away like every scanned text.
            QStringLiteral("INV-00042L-17"), BarcodeSymbology::qrCode }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CameraSheet, TakesOnlyTheFirstUsableCodeOfAnEvent)
{
    SheetFixture f;
    Opened opened = f.open();
    ASSERT_NE(opened.sheet, nullptr);
    opened.sheet->onDetected({});
    opened.sheet->onDetected({ { QStringLiteral(" \r\n\u200b"), QStringLiteral("code128") } });
    // Only the first barcode of an event counts, even when a later one would do.
    opened.sheet->onDetected(
        { { QString(), QStringLiteral("code128") }, { QStringLiteral("999"), QStringLiteral("ean8") } });
    EXPECT_TRUE(f.codes.empty());
    EXPECT_TRUE(opened.sheet->isScanning());
    opened.sheet->onDetected({ { QStringLiteral("111\r\n"), QStringLiteral("code128") },
        { QStringLiteral("222"), QStringLiteral("qrCode") } });
    opened.sheet->onDetected({ { QStringLiteral("333"), QStringLiteral("code128") } });
    ASSERT_EQ(f.codes.size(), 1u);
    EXPECT_EQ(f.codes[0].text, QStringLiteral("111"));
    EXPECT_EQ(f.codes[0].symbology, BarcodeSymbology::code128);
}

TEST(CameraSheet, TheTorchTogglesInPlaceAndClosingReportsNothing)
{
    SheetFixture f;
    Opened opened = f.open();
    ASSERT_NE(opened.sheet, nullptr);
    QTest::mouseClick(opened.sheet->torchButton(), Qt::LeftButton);
    EXPECT_TRUE(opened.log->torch);
    EXPECT_TRUE(opened.sheet->torchButton()->isChecked());
    QTest::mouseClick(opened.sheet->torchButton(), Qt::LeftButton);
    EXPECT_FALSE(opened.log->torch);
    EXPECT_FALSE(opened.sheet->torchButton()->isChecked());
    EXPECT_FALSE(opened.modal.isNull());
    EXPECT_TRUE(opened.sheet->isVisible());
    // A window resize keeps the sheet at the bottom edge, 80 % high.
    f.window.resize(600, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.sheet->geometry() == QRect(0, 140, 600, 560); }, 2000))
        << opened.sheet->geometry().x() << "," << opened.sheet->geometry().y() << " "
        << opened.sheet->geometry().width() << "x" << opened.sheet->geometry().height();

    QTest::mouseClick(opened.sheet->closeButton(), Qt::LeftButton);
    EXPECT_GE(opened.log->stops, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.modal.isNull(); }, 2000));
    EXPECT_TRUE(f.codes.empty());
    EXPECT_EQ(f.sounds, 0);
}

TEST(CameraSheet, ACameraThatCannotStartSaysWhyAndStillCloses)
{
    EXPECT_EQ(BarcodeScannerSheet::errorKey(CameraError::permissionDenied),
        QStringLiteral("camera_scanner_permission_denied"));
    EXPECT_EQ(BarcodeScannerSheet::errorKey(CameraError::unsupported),
        QStringLiteral("camera_scanner_unsupported"));
    EXPECT_EQ(BarcodeScannerSheet::errorKey(CameraError::failed), QStringLiteral("camera_scanner_failed"));

    SheetFixture f;
    // The registry's camera on this machine: none.
    KorvoModal *modal
        = BarcodeScannerSheet::show(&f.window, [&f](const ScannedCode &code) { f.codes.push_back(code); });
    ASSERT_NE(modal, nullptr);
    auto *sheet = qobject_cast<BarcodeScannerSheet *>(modal->content());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->cameraError(), CameraError::unsupported);
    QPointer<KorvoModal> guard(modal);
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 2000));
    EXPECT_TRUE(f.codes.empty());
}

TEST(CameraSheet, LeavesScreenshots)
{
    SheetFixture f;
    const QImage frame = frameOf(doc::ean13Modules(QStringLiteral("4006381333931")));
    test::forEachScannerLook(f.registry, f.window, [&](const QString &suffix) {
        Opened opened = f.open();
        ASSERT_NE(opened.sheet, nullptr);
        QApplication::processEvents();
        // Grabbed before the frame's reading comes back, so the preview is still scanning.
        opened.camera->show(frame);
        EXPECT_TRUE(
            test::saveArtifact(f.window.grab().toImage(), QStringLiteral("camera_scanner_sheet_") + suffix));
        opened.camera->fail(CameraError::unsupported);
        EXPECT_TRUE(
            test::saveArtifact(f.window.grab().toImage(), QStringLiteral("camera_scanner_error_") + suffix));
        opened.modal->finish(std::nullopt);
        QApplication::processEvents();
    });
}

} // namespace barcode_scanner_sheet_ui_test
} // namespace
} // namespace korvo
