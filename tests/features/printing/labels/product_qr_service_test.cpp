#include "features/printing/data/labels/product_qr_service.h"
#include "support/async.h"

#include <QSet>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
namespace product_qr_service_test {

using namespace korvo;
using namespace korvo::printing;

class QrTestTakenSet : public BarcodeTakenCheck {
public:
    QCoro::Task<bool> isBarcodeTaken(QString code) override
    {
        asked.append(code);
        if (fails) {
            throw std::runtime_error("lookup failed");
        }
        co_return taken.contains(code) || takeAll;
    }
    QSet<QString> taken;
    bool takeAll = false;
    bool fails = false;
    QStringList asked;
};

ProductQrService::DigitSource qrTestDigits(std::vector<QList<int>> draws)
{
    auto index = std::make_shared<size_t>(0);
    return [draws = std::move(draws), index] { return draws[(*index)++ % draws.size()]; };
}

TEST(ProductQrService, ChecksumFollowsTheGs1Rule)
{
    EXPECT_EQ(ProductQrService::ean13Checksum({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }), 0);
    EXPECT_EQ(ProductQrService::ean13Checksum({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2 }), 8);
    EXPECT_EQ(ProductQrService::ean13Checksum({ 6, 2, 2, 1, 0, 3, 1, 4, 9, 2, 0, 1 }), 3);
    try {
        ProductQrService::ean13Checksum({ 1, 2, 3 });
        FAIL() << "eleven digits short";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "EAN-13 checksum requires exactly 12 digits");
    }
}

TEST(ProductQrService, SkipsTakenCodesAndGivesTheFirstFreeOne)
{
    auto check = std::make_shared<QrTestTakenSet>();
    check->taken.insert(QStringLiteral("1234567890128"));
    ProductQrService service(check,
        qrTestDigits({ { 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2 }, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } }));
    EXPECT_EQ(test::await(service.generateUniqueProductQr()), QStringLiteral("0000000000000"));
    EXPECT_EQ(
        check->asked, (QStringList { QStringLiteral("1234567890128"), QStringLiteral("0000000000000") }));
}

TEST(ProductQrService, GivesUpEmptyAfterItsLookups)
{
    auto check = std::make_shared<QrTestTakenSet>();
    check->takeAll = true;
    ProductQrService service(check);
    EXPECT_EQ(test::await(service.generateUniqueProductQr()), QString());
    EXPECT_EQ(check->asked.size(), 13);
    for (const QString &code : check->asked) {
        ASSERT_EQ(code.size(), 13);
        QList<int> digits;
        for (int i = 0; i < 12; ++i) {
            ASSERT_TRUE(code[i].isDigit());
            digits.append(code[i].digitValue());
        }
        EXPECT_EQ(code[12].digitValue(), ProductQrService::ean13Checksum(digits)) << code.toStdString();
    }
    check->asked.clear();
    EXPECT_EQ(test::await(service.generateUniqueProductQr(4)), QString());
    EXPECT_EQ(check->asked.size(), 4);
}

// Without a catalogue lookup no code can be checked, so none is handed out.
TEST(ProductQrService, WithoutALookupEveryCodeCountsAsTaken)
{
    int draws = 0;
    ProductQrService service(nullptr, [&draws] {
        ++draws;
        return QList<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2 };
    });
    EXPECT_EQ(test::await(service.generateUniqueProductQr()), QString());
    EXPECT_EQ(draws, 13);
}

TEST(ProductQrService, ALookupFailureReachesTheCaller)
{
    auto check = std::make_shared<QrTestTakenSet>();
    check->fails = true;
    ProductQrService service(check);
    EXPECT_THROW(test::await(service.generateUniqueProductQr()), std::runtime_error);
}

} // namespace product_qr_service_test
} // namespace
