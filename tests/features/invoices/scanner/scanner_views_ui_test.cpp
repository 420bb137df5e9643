#include "core/camera/barcode_camera.h"
#include "core/localisation/translator.h"
#include "features/invoices/data/models/invoice_details_model.h"
#include "features/invoices/presentation/widgets/scanner/scanner_views.h"
#include "support/artifacts.h"
#include "support/eventually.h"
#include "support/test_registry.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace scanner_views_ui_test {

struct CardCase {
    const char *name;
    QString id;
    std::optional<QString> local;
    QString number;
    bool setting;
    std::optional<QString> value;
    bool shown;
};

TEST(InvoiceBarcodeCard, ShowsTheFirstEncodableIdentifierOnlyWhenInvoicesShowTheirBarcode)
{
    test::TestRegistry registry;
    const std::vector<CardCase> cases {
        { "number first", QStringLiteral("9c2f"), QStringLiteral("L-17"), QStringLiteral("INV-00042"), true,
            QStringLiteral("INV-00042"), true },
        { "blank number", QStringLiteral("9c2f"), QStringLiteral("L-17"), QStringLiteral("   "), true,
            QStringLiteral("L-17"), true },
        { "arabic number, no local", QStringLiteral("9c2f"), std::nullopt, QStringLiteral("فاتورة 5"), true,
            QStringLiteral("9c2f"), true },
        { "nothing usable", QString(), QStringLiteral(" "), QStringLiteral("ف"), true, std::nullopt, false },
        { "setting off", QStringLiteral("9c2f"), QStringLiteral("L-17"), QStringLiteral("INV-00042"), false,
            QStringLiteral("INV-00042"), false },
    };
    for (const CardCase &c : cases) {
        InvoiceDetailsModel invoice;
        invoice.id = c.id;
        invoice.localInvoiceNumber = c.local;
        invoice.invoiceNumber = c.number;
        int asked = 0;
        // On its page, as the details page holds it.
        QWidget page;
        InvoiceBarcodeCard &card = *new InvoiceBarcodeCard(
            invoice,
            [&] {
                ++asked;
                return c.setting;
            },
            &page);
        page.show();
        EXPECT_EQ(card.value(), c.value) << c.name;
        EXPECT_EQ(card.isShown(), c.shown) << c.name;
        EXPECT_EQ(card.isVisible(), c.shown) << c.name;
        EXPECT_EQ(card.hasBars(), c.shown) << c.name;
        // No value: the setting is not asked at all.
        EXPECT_EQ(asked, c.value ? 1 : 0) << c.name;
        if (c.shown) {
            test::saveArtifact(card.grab().toImage(), QStringLiteral("invoice_barcode_card.png"));
        }
    }
}

TEST(CameraScannerError, SaysWhyTheCameraDidNotStartAndTheDesktopHasNone)
{
    test::TestRegistry registry;
    const std::vector<std::pair<CameraError, const char *>> cases {
        { CameraError::permissionDenied, "camera_scanner_permission_denied" },
        { CameraError::unsupported, "camera_scanner_unsupported" },
        { CameraError::failed, "camera_scanner_failed" },
    };
    for (const auto &[error, key] : cases) {
        EXPECT_EQ(CameraScannerError(error).message(), l10n::text(QString::fromLatin1(key))) << key;
    }
    // This machine's camera reports unsupported on start.
    NoCamera camera;
    std::optional<CameraError> reported;
    QObject::connect(&camera, &BarcodeCamera::errorOccurred, [&](CameraError e) { reported = e; });
    camera.start();
    TRY_ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(*reported, CameraError::unsupported);
    CameraScannerError panel(*reported);
    panel.resize(320, 240);
    EXPECT_EQ(panel.message(), l10n::text(u"camera_scanner_unsupported"));
    test::saveArtifact(panel.grab().toImage(), QStringLiteral("camera_scanner_error.png"));
}

TEST(GtinCheckDigitHint, WarnsOnlyForAGtinShapeWithAWrongCheckDigit)
{
    test::TestRegistry registry;
    QWidget form;
    auto *field = new QLineEdit(&form);
    auto *hint = new GtinCheckDigitHint(field, &form);
    form.show();
    const std::vector<std::pair<const char *, bool>> cases {
        { "12345670", false }, // valid
        { "12345678", true }, // 8 digits, wrong check digit
        { " 0612345678900 ", true }, // trimmed first
        { "0612345678907", false },
        { "1234567", false }, // no GTIN length
        { "ABC12345", false },
        { "", false },
    };
    for (const auto &[text, warns] : cases) {
        field->setText(QString::fromLatin1(text));
        EXPECT_EQ(hint->isWarning(), warns) << text;
        EXPECT_EQ(hint->isVisible(), warns) << text;
    }
}

} // namespace scanner_views_ui_test
} // namespace
} // namespace korvo
