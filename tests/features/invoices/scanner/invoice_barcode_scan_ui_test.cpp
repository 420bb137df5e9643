#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "features/invoices/presentation/widgets/scanner/invoice_barcode_scan.h"
#include "features/invoices/scanner/scanner_looks.h"
#include "support/artifacts.h"
#include "support/test_registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <qcoro/qcorotimer.h>
#include <stdexcept>
#include <vector>

namespace korvo {
namespace {
namespace invoice_barcode_scan_ui_test {

struct ScanFixture {
    ScanFixture()
    {
        window.resize(800, 600);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    KorvoModal *modal() const
    {
        const QList<KorvoModal *> open = window.findChildren<KorvoModal *>();
        for (KorvoModal *m : open) {
            if (m->isVisible()) {
                return m;
            }
        }
        return nullptr;
    }
    QLineEdit *field() const
    {
        KorvoModal *m = modal();
        auto *box = m ? m->findChild<KorvoTextField *>(QStringLiteral("code")) : nullptr;
        return box ? box->lineEdit() : nullptr;
    }
    QAbstractButton *button(const char *name) const
    {
        KorvoModal *m = modal();
        return m ? m->findChild<QAbstractButton *>(QString::fromLatin1(name)) : nullptr;
    }

    // Invoices by number; a lookup of "BROKEN" fails.
    InvoiceCodeLookup lookup()
    {
        return [this](QString code) -> QCoro::Task<std::optional<InvoiceListModel>> {
            lookups.push_back(code);
            if (code == QStringLiteral("BROKEN")) {
                throw std::runtime_error("database gone");
            }
            if (code.compare(QStringLiteral("inv-00042"), Qt::CaseInsensitive) != 0) {
                co_return std::nullopt;
            }
            InvoiceListModel invoice;
            invoice.id = QStringLiteral("9c2f");
            co_return invoice;
        };
    }

    test::TestRegistry registry;
    QWidget window;
    std::vector<QString> lookups;
    std::vector<QString> opened;
};

TEST(InvoiceBarcodeInput, SubmitsTheCleanedCodeAndNeverAnEmptyOne)
{
    ScanFixture f;
    std::vector<std::optional<QString>> results;
    openInvoiceBarcodeInput(&f.window, [&](std::optional<QString> code) { results.push_back(code); });
    QLineEdit *field = f.field();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasFocus());

    // Only spaces: the dialog stays.
    QTest::keyClicks(field, QStringLiteral("   "));
    QTest::mouseClick(f.button("search"), Qt::LeftButton);
    EXPECT_TRUE(results.empty());
    ASSERT_NE(f.modal(), nullptr);
    // A wedge scan types into the focused field and ends with Enter.
    field->setText(QString::fromUtf8("L-\u0661\u0667 "));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], QStringLiteral("L-17"));

    openInvoiceBarcodeInput(&f.window, [&](std::optional<QString> code) { results.push_back(code); });
    QTest::mouseClick(f.button("cancel"), Qt::LeftButton);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_FALSE(results[1]);
}

TEST(InvoiceBarcodeInput, LeavesScreenshots)
{
    ScanFixture f;
    test::forEachScannerLook(f.registry, f.window, [&](const QString &suffix) {
        openInvoiceBarcodeInput(&f.window, {});
        QApplication::processEvents();
        EXPECT_TRUE(
            test::saveArtifact(f.window.grab().toImage(), QStringLiteral("invoice_barcode_input_") + suffix));
        f.modal()->finish(std::nullopt);
        QApplication::processEvents();
    });
}

struct LookupCase {
    const char *name;
    QString typed;
    bool found;
};

class InvoiceBarcodeScan : public ::testing::TestWithParam<LookupCase> { };

TEST_P(InvoiceBarcodeScan, OpensTheInvoiceOrSaysNoneCarriesTheCode)
{
    ScanFixture f;
    scanInvoiceBarcode(
        &f.window, f.lookup(), [&f](const InvoiceListModel &invoice) { f.opened.push_back(invoice.id); });
    ASSERT_NE(f.field(), nullptr);
    f.field()->setText(GetParam().typed);
    QTest::mouseClick(f.button("search"), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(f.lookups.size(), 1u);
    KorvoSnackbar *notice = KorvoSnackbar::current(&f.window);
    if (GetParam().found) {
        EXPECT_EQ(f.opened, std::vector<QString> { QStringLiteral("9c2f") });
        EXPECT_EQ(notice, nullptr);
    } else {
        EXPECT_TRUE(f.opened.empty());
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->message(), QStringLiteral("invoice_not_found_for_barcode: ") + f.lookups[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InvoiceBarcodeScan,
    ::testing::Values(LookupCase { "found_in_other_case", QStringLiteral(" Inv-00042 "), true },
        LookupCase { "unknown", QStringLiteral("INV-7"), false },
        // A failing lookup counts as not found.
        LookupCase { "failed_lookup", QStringLiteral("BROKEN"), false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(InvoiceBarcodeScan, CancellingOrLeavingTheScreenDoesNothing)
{
    ScanFixture f;
    scanInvoiceBarcode(
        &f.window, f.lookup(), [&f](const InvoiceListModel &invoice) { f.opened.push_back(invoice.id); });
    QTest::mouseClick(f.button("cancel"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(f.lookups.empty());
    EXPECT_EQ(KorvoSnackbar::current(&f.window), nullptr);

    // The screen goes while the lookup runs: no message, nothing opened.
    auto screen = std::make_unique<QWidget>(&f.window);
    screen->show();
    bool release = false;
    InvoiceCodeLookup slow = [&](QString code) -> QCoro::Task<std::optional<InvoiceListModel>> {
        f.lookups.push_back(code);
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        while (!release) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        }
        co_return std::nullopt;
    };
    scanInvoiceBarcode(
        screen.get(), slow, [&f](const InvoiceListModel &invoice) { f.opened.push_back(invoice.id); });
    f.field()->setText(QStringLiteral("INV-7"));
    QTest::mouseClick(f.button("search"), Qt::LeftButton);
    ASSERT_EQ(f.lookups.size(), 1u);
    screen.reset();
    release = true;
    QTest::qWait(50);
    EXPECT_EQ(KorvoSnackbar::current(&f.window), nullptr);
    EXPECT_TRUE(f.opened.empty());
}

} // namespace invoice_barcode_scan_ui_test
} // namespace
} // namespace korvo
