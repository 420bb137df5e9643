#include "core/barcode/gtin.h"
#include "core/barcode/invoice_barcode.h"
#include "core/barcode/scanned_code.h"

#include <gtest/gtest.h>

namespace korvo {
namespace {

struct FormsCase {
    const char *code;
    std::vector<const char *> forms;
};

TEST(Gtin, CandidatesListTheEquivalentFormsTheCodeFirst)
{
    const std::vector<FormsCase> cases {
        { "612345678907", { "612345678907", "0612345678907" } },
        { "0612345678907", { "0612345678907", "612345678907" } },
        { "4123456789018", { "4123456789018" } },
        { "10612345678904", { "10612345678904", "0612345678907", "612345678907" } },
        { "10612345678905", { "10612345678905" } },
        { "01234565", { "01234565", "012345000065", "0012345000065" } },
        // UPC-E labels carry the check digit of their UPC-A form: expanded although they fail
        // the 8-digit test.
        { "04252614", { "04252614", "042100005264", "0042100005264" } },
        { "01234505", { "01234505", "012000003455", "0012000003455" } },
        // Neither check holds.
        { "07654326", { "07654326" } },
        // A valid EAN-8 whose UPC-A reading fails its check: no false forms.
        { "00506816", { "00506816" } },
        // Valid, but the number system is neither 0 nor 1.
        { "76543210", { "76543210" } },
        // A 12-digit code gets its leading zero whatever its check digit.
        { "612345678900", { "612345678900", "0612345678900" } },
        { "12345", { "12345" } },
        { "abc123", { "abc123" } },
        { "", { "" } },
    };
    for (const FormsCase &c : cases) {
        QStringList expected;
        for (const char *f : c.forms) {
            expected.append(QString::fromLatin1(f));
        }
        EXPECT_EQ(Gtin::candidates(QString::fromLatin1(c.code)), expected) << c.code;
    }
}

TEST(Gtin, CheckDigitsAndShapes)
{
    EXPECT_EQ(Gtin::checkDigit(QStringLiteral("61234567890")), 7);
    EXPECT_EQ(Gtin::checkDigit(QStringLiteral("6123a")), -1);
    EXPECT_EQ(Gtin::checkDigit(QString()), 0);
    EXPECT_TRUE(Gtin::looksLikeGtin(QStringLiteral("12345678")));
    EXPECT_FALSE(Gtin::isValid(QStringLiteral("12345678")));
    EXPECT_TRUE(Gtin::isValid(QStringLiteral("0612345678907")));
    EXPECT_EQ(Gtin::expandUpcE(QStringLiteral("01234565")), QStringLiteral("012345000065"));
    EXPECT_EQ(Gtin::expandUpcE(QStringLiteral("01234535")), QStringLiteral("012300000455"));
    EXPECT_EQ(Gtin::expandUpcE(QStringLiteral("01234545")), QStringLiteral("012340000055"));
    EXPECT_EQ(Gtin::expandUpcE(QStringLiteral("01234515")), QStringLiteral("012100003455"));
    EXPECT_FALSE(Gtin::expandUpcE(QStringLiteral("21234565")));
}

struct BarcodeValueCase {
    std::optional<QString> id;
    std::optional<QString> local;
    std::optional<QString> number;
    std::optional<QString> expected;
};

TEST(InvoiceBarcode, TakesTheFirstPrintableNumber)
{
    const QString arabic = QStringLiteral("فاتورة-1");
    const std::vector<BarcodeValueCase> cases {
        { QStringLiteral("uuid"), QStringLiteral("AB12-00001"), QStringLiteral(" INV-7 "),
            QStringLiteral("INV-7") },
        { QStringLiteral("uuid"), QStringLiteral("AB12-00001"), QStringLiteral("   "),
            QStringLiteral("AB12-00001") },
        // Arabic letters are not Code 128: the local number serves.
        { QStringLiteral("7"), QStringLiteral("ZZ22-00120"), QStringLiteral("فاتورة ٩"),
            QStringLiteral("ZZ22-00120") },
        { QStringLiteral("uuid"), QStringLiteral("AB12\t00001"), arabic, QStringLiteral("uuid") },
        { QStringLiteral("7"), QStringLiteral("  "), QString(), QStringLiteral("7") },
        { QStringLiteral("7"), std::nullopt, QStringLiteral("  "), QStringLiteral("7") },
        { std::nullopt, std::nullopt, std::nullopt, std::nullopt },
        { QString(), std::nullopt, QString(), std::nullopt },
        { arabic, QString(), std::nullopt, std::nullopt },
        // A tab and é are outside 32..126.
        { QStringLiteral("x\t1"), QStringLiteral("é1"), QString(), std::nullopt },
    };
    for (const BarcodeValueCase &c : cases) {
        EXPECT_EQ(InvoiceBarcode::valueFor(c.id, c.local, c.number), c.expected)
            << c.id.value_or(QStringLiteral("-")).toStdString() << " / "
            << c.local.value_or(QStringLiteral("-")).toStdString() << " / "
            << c.number.value_or(QStringLiteral("-")).toStdString();
    }
}

TEST(ScannedCode, ManualCodesAreCleanedAndScaleLabelsNameTheirKeys)
{
    const ScannedCode code = ScannedCode::manual(QStringLiteral(" \u0661\u0662\u200d\u06f3\r\n"));
    EXPECT_EQ(code.text, QStringLiteral("123"));
    EXPECT_EQ(code.readings, QStringList { QStringLiteral("123") });
    EXPECT_EQ(code.toString(), QStringLiteral("ScannedCode(123, unknown, manual)"));
    EXPECT_TRUE(ScannedCode::manual(QStringLiteral(" \t\n")).isEmpty());

    ScalePayload payload;
    payload.rule.prefixes = { QStringLiteral("2") };
    payload.rule.pattern = QStringLiteral("FIIIIIIWWWWWC");
    payload.itemCode = QStringLiteral("123456");
    payload.maskedCode = QStringLiteral("2123456000000");
    EXPECT_EQ(payload.lookupKeys(),
        (QStringList {
            QStringLiteral("2123456000000"), QStringLiteral("123456"), QStringLiteral("2123456") }));
    ScannedCode weighed = code;
    weighed.scale = payload;
    weighed.source = BarcodeSource::hid;
    weighed.symbology = BarcodeSymbology::ean13;
    EXPECT_EQ(weighed.toString(), QStringLiteral("ScannedCode(123, ean13, hid, scale)"));
}

} // namespace
} // namespace korvo
