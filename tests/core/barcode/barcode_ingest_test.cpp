#include "core/barcode/barcode_ingest.h"

#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace barcode_ingest_test {

struct ReadingsCase {
    const char *name;
    QString raw;
    std::optional<QString> composed;
    QStringList readings;
};

class IngestReadings : public ::testing::TestWithParam<ReadingsCase> { };

TEST_P(IngestReadings, OrderTheRawAndComposedTexts)
{
    EXPECT_EQ(BarcodeIngest::readings(GetParam().raw, GetParam().composed), GetParam().readings);
}

INSTANTIATE_TEST_SUITE_P(Cases, IngestReadings,
    ::testing::Values(ReadingsCase { "same_after_cleaning", QStringLiteral("123456"),
                          QStringLiteral("123456\r\n"), { QStringLiteral("123456") } },
        ReadingsCase { "accented_composed_second", QStringLiteral("123456"), QString::fromUtf8("12345é"),
            { QStringLiteral("123456"), QString::fromUtf8("12345é") } },
        ReadingsCase { "latin_composed_first", QStringLiteral("qwerty"), QStringLiteral("azerty"),
            { QStringLiteral("azerty"), QStringLiteral("qwerty") } },
        ReadingsCase { "blank", QStringLiteral(" \t\r\n"), std::nullopt, { QString() } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BarcodeIngest, NamesTheSymbologyWithoutLetterCase)
{
    const BarcodeIngest ingest;
    EXPECT_EQ(
        ingest.capture(QStringLiteral("x1"), BarcodeSource::camera, {}, QStringLiteral("QRCODE")).symbology,
        BarcodeSymbology::qrCode);
    EXPECT_EQ(
        ingest.capture(QStringLiteral("x1"), BarcodeSource::camera, {}, QStringLiteral("EAN13")).symbology,
        BarcodeSymbology::ean13);
    EXPECT_EQ(
        ingest.capture(QStringLiteral("x1"), BarcodeSource::camera, {}, QStringLiteral("ean_13")).symbology,
        BarcodeSymbology::unknown);
    EXPECT_EQ(
        ingest.capture(QStringLiteral("x1"), BarcodeSource::camera).symbology, BarcodeSymbology::unknown);
}

TEST(BarcodeIngest, AScaleLabelIsLookedUpByItsKeysNeverByTheRawLabel)
{
    const QString label = QStringLiteral("2112345012508");
    ScalePayload payload;
    payload.rule.prefixes = { QStringLiteral("21") };
    payload.itemCode = QStringLiteral("12345");
    payload.maskedCode = QStringLiteral("2112345000000");
    payload.raw = label;
    payload.weight = 1.25;
    const BarcodeIngest withRules([&](const QString &reading) -> std::optional<ScalePayload> {
        return reading == label ? std::optional(payload) : std::nullopt;
    });
    // The wedge's composed text is tried as well and stays after the label's keys.
    const ScannedCode code
        = withRules.capture(label, BarcodeSource::hid, QString::fromUtf8("٢١١٢٣٤٥٠١٢٥٠٨x"));
    ASSERT_TRUE(code.scale);
    EXPECT_EQ(code.text, label);
    EXPECT_EQ(code.readings,
        (QStringList { QStringLiteral("2112345000000"), QStringLiteral("12345"), QStringLiteral("2112345"),
            QStringLiteral("2112345012508x") }));
    EXPECT_EQ(code.scale->raw, label);

    // Without rules the same label is a plain code.
    const ScannedCode plain = BarcodeIngest().capture(label, BarcodeSource::hid);
    EXPECT_FALSE(plain.scale);
    EXPECT_EQ(plain.readings, QStringList { label });
}

} // namespace barcode_ingest_test
} // namespace
} // namespace korvo
