#include "features/printing/data/einvoice_qr.h"
#include "features/printing/data/invoice_document.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {
namespace einvoice_qr_test {

using namespace korvo;
using namespace korvo::printing;

struct Field {
    int tag;
    QByteArray value;
};

std::vector<Field> fieldsOf(const QString &base64)
{
    const QByteArray bytes
        = QByteArray::fromBase64(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    std::vector<Field> out;
    for (qsizetype at = 0; at + 2 <= bytes.size();) {
        const int tag = static_cast<quint8>(bytes[at]);
        const int length = static_cast<quint8>(bytes[at + 1]);
        out.push_back({ tag, bytes.mid(at + 2, length) });
        at += 2 + length;
    }
    return out;
}

InvoiceDocument sale()
{
    InvoiceDocument invoice;
    invoice.date = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 59, 120));
    invoice.totalAmount = 1250;
    invoice.taxAmount = 163.043;
    return invoice;
}

TEST(EInvoiceQr, FiveFieldsInTagOrderWithTwoDecimalAmounts)
{
    db::CompanySetting company;
    company.name = QStringLiteral("متجر كورفو");
    company.taxNumber = QStringLiteral("300000000000003");
    const QString base64 = einvoice_qr::base64For(sale(), company);
    ASSERT_FALSE(base64.isEmpty());
    EXPECT_TRUE(base64.endsWith(QLatin1Char('=')) || base64.size() % 4 == 0);
    const std::vector<Field> fields = fieldsOf(base64);
    ASSERT_EQ(fields.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fields[static_cast<size_t>(i)].tag, i + 1);
    }
    EXPECT_EQ(fields[0].value, QStringLiteral("متجر كورفو").toUtf8());
    EXPECT_EQ(fields[0].value.size(), 19); // UTF-8 bytes, not characters
    EXPECT_EQ(fields[1].value, QByteArray("300000000000003"));
    EXPECT_EQ(fields[2].value, QByteArray("2024-03-05T14:07:59.120"));
    EXPECT_EQ(fields[3].value, QByteArray("1250.00"));
    EXPECT_EQ(fields[4].value, QByteArray("163.04"));

    // The exact bytes of one field: tag, length, value.
    EXPECT_EQ(einvoice_qr::tlvField(4, QStringLiteral("1250.00")),
        QByteArray("\x04\x07"
                   "1250.00",
            9));
}

TEST(EInvoiceQr, WithoutCompanySettingsTheFallbackNameAndNoTaxNumber)
{
    const std::vector<Field> fields = fieldsOf(einvoice_qr::base64For(sale(), std::nullopt));
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(QString::fromUtf8(fields[0].value), einvoice_qr::kFallbackSellerName);
    EXPECT_TRUE(fields[1].value.isEmpty());
}

struct LongName {
    const char *what;
    QString name;
};

class EInvoiceQrLongName : public ::testing::TestWithParam<LongName> { };

// A 300-character name does not fit a one-byte length: it is cut between whole characters.
TEST_P(EInvoiceQrLongName, IsCutAtACharacterBoundaryWithin255Bytes)
{
    db::CompanySetting company;
    company.name = GetParam().name;
    const std::vector<Field> fields = fieldsOf(einvoice_qr::base64For(sale(), company));
    ASSERT_EQ(fields.size(), 5u) << "a length that wrapped would desynchronise the fields";
    const QByteArray seller = fields[0].value;
    EXPECT_LE(seller.size(), 255);
    EXPECT_GE(seller.size(), 250); // as much as fits, not a blunt cut
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = strict(seller);
    EXPECT_FALSE(strict.hasError());
    EXPECT_TRUE(GetParam().name.startsWith(decoded));
    EXPECT_EQ(decoded.count(QChar(0x0628)), decoded.count(QChar(0x064E))) << "every letter keeps its mark";
    EXPECT_EQ(fields[3].value, QByteArray("1250.00"));
}

QString repeated(const QString &unit, int count)
{
    QString out;
    while (out.size() < count) {
        out += unit;
    }
    return out.left(count);
}

INSTANTIATE_TEST_SUITE_P(Names, EInvoiceQrLongName,
    ::testing::Values(LongName { "latin", repeated(QStringLiteral("Korvo "), 300) },
        LongName { "arabic", repeated(QStringLiteral("متجر "), 300) },
        // a letter with its mark (2 + 2 bytes) and a three-byte sign
        LongName { "marks", repeated(QStringLiteral("بَ€"), 300) }),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace einvoice_qr_test
} // namespace
