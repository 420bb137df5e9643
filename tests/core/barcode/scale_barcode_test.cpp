#include "core/barcode/barcode_ingest.h"
#include "core/barcode/scale_barcode.h"
#include "core/settings/preference_store.h"
#include "support/async.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace korvo {
namespace {
namespace scale_barcode_test {

using Json = nlohmann::ordered_json;

ScaleBarcodeRule rule(const char *prefixes, const char *pattern)
{
    ScaleBarcodeRule r;
    r.prefixes = QString::fromLatin1(prefixes).split(QLatin1Char(','));
    r.pattern = QString::fromLatin1(pattern);
    return r;
}

const QString kLabel = QStringLiteral("2123456012345");

TEST(ScaleBarcodeDecoder, ReadsTheItemAndTheWeightOrPriceOfALabel)
{
    const std::optional<ScalePayload> weighed
        = ScaleBarcodeDecoder::decode(kLabel, { rule("2", "FIIIIIIWWWWWC") });
    ASSERT_TRUE(weighed);
    EXPECT_EQ(weighed->itemCode, QStringLiteral("123456"));
    EXPECT_EQ(weighed->maskedCode, QStringLiteral("2123456000000"));
    EXPECT_EQ(weighed->raw, kLabel);
    EXPECT_EQ(weighed->weight, 1.234);
    EXPECT_FALSE(weighed->price);
    EXPECT_EQ(weighed->lookupKeys(),
        (QStringList {
            QStringLiteral("2123456000000"), QStringLiteral("123456"), QStringLiteral("2123456") }));

    const std::optional<ScalePayload> priced
        = ScaleBarcodeDecoder::decode(kLabel, { rule("2", "FIIIIIIPPPPPC") });
    ASSERT_TRUE(priced);
    EXPECT_EQ(priced->price, 12.34);
    EXPECT_FALSE(priced->weight);
}

TEST(ScaleBarcodeDecoder, LeavesLabelsNoUsableRuleFits)
{
    ScaleBarcodeRule disabled = rule("2", "FIIIIIIWWWWWC");
    disabled.enabled = false;
    ScaleBarcodeRule badDivisor = rule("2", "FIIIIIIWWWWWC");
    badDivisor.weightDivisor = 0;
    const struct {
        const char *name;
        QString label;
        QList<ScaleBarcodeRule> rules;
    } misses[] = {
        { "one digit longer", kLabel + QLatin1Char('1'), { rule("2", "FIIIIIIWWWWWC") } },
        { "one digit shorter", kLabel.chopped(1), { rule("2", "FIIIIIIWWWWWC") } },
        { "other prefix", kLabel, { rule("20,22", "FIIIIIIWWWWWC") } },
        { "a letter", QStringLiteral("21234560123a5"), { rule("2", "FIIIIIIWWWWWC") } },
        { "empty", QString(), { rule("", "FIIIIIIWWWWWC") } },
        { "disabled", kLabel, { disabled } },
        { "invalid", kLabel, { badDivisor } },
    };
    for (const auto &miss : misses) {
        EXPECT_FALSE(ScaleBarcodeDecoder::decode(miss.label, miss.rules)) << miss.name;
    }
    // A rule that does not fit passes the label on; the empty prefix fits every label.
    const auto payload = ScaleBarcodeDecoder::decode(kLabel, { disabled, rule("", "IIIIIIIWWWWWX") });
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->itemCode, QStringLiteral("2123456"));
    EXPECT_EQ(payload->lookupKeys(),
        (QStringList {
            QStringLiteral("2123456000000"), QStringLiteral("2123456"), QStringLiteral("2123456") }));
}

TEST(ScaleBarcodeRule, ReadsJsonLeniencyWhereAllowedAndRefusesWrongTypes)
{
    const ScaleBarcodeRule read = ScaleBarcodeRule::fromMap(Json::parse(
        R"({"name":"Deli","prefix":"20, 21,,22","pattern":"fiiiiiiwwwwwc","weight_divisor":2.9,"item_lookup":"plu"})"));
    EXPECT_EQ(read.name, QStringLiteral("Deli"));
    EXPECT_EQ(
        read.prefixes, (QStringList { QStringLiteral("20"), QStringLiteral("21"), QStringLiteral("22") }));
    EXPECT_EQ(read.pattern, QStringLiteral("FIIIIIIWWWWWC"));
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.weightDivisor, 2);
    EXPECT_EQ(read.priceDivisor, 100);
    EXPECT_EQ(read.itemLookup, ScaleItemLookup::plu);
    EXPECT_EQ(ScaleBarcodeRule::fromMap(read.toMap()), read);

    const ScaleBarcodeRule listed = ScaleBarcodeRule::fromMap(
        Json::parse(R"({"prefix":["20",""],"pattern":"IW","item_lookup":"PLU"})"));
    EXPECT_EQ(listed.prefixes, (QStringList { QStringLiteral("20"), QString() }));
    EXPECT_EQ(listed.itemLookup, ScaleItemLookup::masked);
    EXPECT_EQ(ScaleBarcodeRule::fromMap(Json::parse(R"({"prefix":21})")).prefixes,
        QStringList { QStringLiteral("21") });
    EXPECT_EQ(ScaleBarcodeRule::fromMap(Json::parse(R"({"weight_divisor":0})")).weightDivisor, 0);

    for (const char *bad : { R"({"name":5})", R"({"pattern":["I"]})", R"({"enabled":"yes"})",
             R"({"weight_divisor":"10"})", R"({"price_divisor":true})", R"({"item_lookup":3})" }) {
        EXPECT_THROW(ScaleBarcodeRule::fromMap(Json::parse(bad)), std::invalid_argument) << bad;
    }
}

TEST(ScaleBarcodeRule, NamesTheFirstProblem)
{
    ScaleBarcodeRule zeroDivisor = rule("2", "FIIIIIIWWWWWC");
    zeroDivisor.priceDivisor = 0;
    const std::vector<std::pair<ScaleBarcodeRule, std::optional<QString>>> cases {
        { rule("2", "FIIIIIIWWWWWC"), std::nullopt },
        { rule("2", ""), QStringLiteral("scale_rule_error_pattern_empty") },
        { rule("2", "FIII WWC"), QStringLiteral("scale_rule_error_pattern_chars") },
        { rule("2", "fiiwc"), QStringLiteral("scale_rule_error_pattern_chars") },
        { rule("2", "FWWWC"), QStringLiteral("scale_rule_error_no_item") },
        // No value is found before any prefix is looked at.
        { rule("212", "I"), QStringLiteral("scale_rule_error_no_value") },
        { ScaleBarcodeRule { {}, {}, QStringLiteral("IW") }, QStringLiteral("scale_rule_error_no_prefix") },
        { rule("212", "IW"), QStringLiteral("scale_rule_error_prefix_long") },
        { rule("2a", "IIWW"), QStringLiteral("scale_rule_error_prefix_digits") },
        { rule("", "IW"), std::nullopt },
        { zeroDivisor, QStringLiteral("scale_rule_error_divisor") },
    };
    for (const auto &[r, error] : cases) {
        EXPECT_EQ(r.validationError(), error)
            << r.pattern.toStdString() << " " << r.prefixes.join(u',').toStdString();
    }
}

TEST(ScalePatternDetector, ProposesLayoutsBestFirst)
{
    const QList<ScaleBarcodeRule> proposals = ScalePatternDetector::detect(kLabel, true, 1.234);
    ASSERT_EQ(proposals.size(), 8);
    EXPECT_EQ(proposals[0].prefixes, QStringList { QStringLiteral("21") });
    EXPECT_EQ(proposals[0].pattern, QStringLiteral("FFIIIIIWWWWWC"));
    EXPECT_EQ(proposals[0].weightDivisor, 1000);
    EXPECT_EQ(proposals[0].priceDivisor, 100);
    QStringList second;
    for (int i = 1; i <= 3; ++i) {
        second.append(proposals[i].prefixes.front() + QLatin1Char(' ') + proposals[i].pattern);
    }
    second.sort();
    EXPECT_EQ(second,
        (QStringList { QStringLiteral("2 FIIIIIIIWWWWC"), QStringLiteral("2 FIIIIIIWWWWWC"),
            QStringLiteral("21 FFIIIIIIWWWWC") }));
    // Every proposal decodes the sample back to the value.
    for (const ScaleBarcodeRule &proposal : proposals) {
        const auto payload = ScaleBarcodeDecoder::decode(kLabel, { proposal });
        ASSERT_TRUE(payload) << proposal.pattern.toStdString();
        EXPECT_EQ(payload->weight, 1.234) << proposal.pattern.toStdString();
    }

    const QList<ScaleBarcodeRule> priced = ScalePatternDetector::detect(kLabel, false, 12.34);
    ASSERT_FALSE(priced.isEmpty());
    EXPECT_EQ(priced[0].pattern, QStringLiteral("FFIIIIIPPPPPC"));
    EXPECT_EQ(priced[0].priceDivisor, 100);
    EXPECT_EQ(priced[0].weightDivisor, 1000);

    EXPECT_TRUE(ScalePatternDetector::detect(kLabel, true, 0).isEmpty());
    EXPECT_TRUE(ScalePatternDetector::detect(QStringLiteral("21234560123a5"), true, 1.234).isEmpty());
}

TEST(ScaleSettingsService, ServerRulesReplaceTheDevicesAndBadOnesAreSkipped)
{
    MemoryPreferenceStore store;
    {
        ScaleSettingsService writer(store);
        ScaleBarcodeRule off = rule("2", "FIIIIIIWWWWWC");
        off.enabled = false;
        EXPECT_TRUE(test::await(writer.save({ rule("2", "FIIIIIIWWWWWC"), off })));
    }
    ScaleSettingsService service(store);
    EXPECT_EQ(service.rules().size(), 2);
    EXPECT_EQ(service.activeRules(), QList<ScaleBarcodeRule> { rule("2", "FIIIIIIWWWWWC") });

    service.applyServerRules(Json::array());
    EXPECT_TRUE(service.rules().isEmpty());
    // One rule of a wrong type and one element that is no object do not cost the good rule.
    service.applyServerRules(Json::parse(
        R"([{"prefix":"20","pattern":"FFIIIIIPPPPPC"},{"pattern":"FIIIIIIWWWWWC","weight_divisor":"1000"},7])"));
    ASSERT_EQ(service.activeRules().size(), 1);
    EXPECT_EQ(service.activeRules()[0].pattern, QStringLiteral("FFIIIIIPPPPPC"));
    // Server rules stay in memory: saving changes what is stored, not what applies.
    EXPECT_TRUE(test::await(service.save({})));
    EXPECT_EQ(service.rules().size(), 1);
    service.applyServerRules(std::nullopt);
    EXPECT_TRUE(service.rules().isEmpty());

    // A stored text that does not decode gives no rules and stays as it is.
    MemoryPreferenceStore broken;
    test::await(broken.setString(ScaleSettingsService::kRulesKey, QStringLiteral(R"([{"pattern":1}])")));
    EXPECT_TRUE(ScaleSettingsService(broken).rules().isEmpty());
    EXPECT_EQ(broken.getString(ScaleSettingsService::kRulesKey), QStringLiteral(R"([{"pattern":1}])"));
}

TEST(BarcodeIngest, DecodesLabelsUnderTheRulesInForceAtEachCapture)
{
    QList<ScaleBarcodeRule> rules;
    int asked = 0;
    const BarcodeIngest ingest = BarcodeIngest::withRules([&] {
        ++asked;
        return rules;
    });
    EXPECT_FALSE(ingest.capture(kLabel, BarcodeSource::hid).scale);

    rules = { rule("2", "FIIIIIIWWWWWC") };
    const ScannedCode code = ingest.capture(kLabel, BarcodeSource::bluetooth);
    ASSERT_TRUE(code.scale);
    EXPECT_EQ(code.text, kLabel);
    EXPECT_EQ(code.readings,
        (QStringList {
            QStringLiteral("2123456000000"), QStringLiteral("123456"), QStringLiteral("2123456") }));
    EXPECT_EQ(code.scale->raw, kLabel);
    EXPECT_EQ(code.toString(), QStringLiteral("ScannedCode(2123456000000, unknown, bluetooth, scale)"));
    EXPECT_EQ(asked, 2);
    // Typed codes are never labels.
    EXPECT_FALSE(BarcodeIngest::manual(kLabel).scale);
}

} // namespace scale_barcode_test
} // namespace
} // namespace korvo
