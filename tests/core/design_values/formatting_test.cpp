#include "core/formatting/currency_formatter.h"
#include "core/localisation/translator.h"
#include "core/settings/preference_store.h"
#include "core/utils/number_text.h"
#include "core/utils/password_hasher.h"
#include "support/test_registry.h"

#include <gtest/gtest.h>
#include <limits>

namespace korvo {
namespace {

struct FixedCase {
    double value;
    int decimals;
    const char *text;
};

class FixedTest : public ::testing::TestWithParam<FixedCase> { };

TEST_P(FixedTest, RoundsTheStoredValueHalfAwayFromZero)
{
    EXPECT_EQ(
        number_text::fixed(GetParam().value, GetParam().decimals), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedTest,
    ::testing::Values(FixedCase { 12.5, 0, "13" }, FixedCase { -12.5, 0, "-13" },
        FixedCase { 0.125, 2, "0.13" }, FixedCase { 1.005, 2, "1.00" }, FixedCase { 2.5, 0, "3" },
        FixedCase { 9.95, 1, "9.9" }, FixedCase { 9.75, 1, "9.8" }, FixedCase { 99.5, 0, "100" },
        FixedCase { 1234.56, 1, "1234.6" }, FixedCase { -0.001, 2, "0.00" }, FixedCase { 0, 3, "0.000" },
        FixedCase { 12, 2, "12.00" }, FixedCase { 1e21, 2, "1e+21" }, FixedCase { 0.5, 0, "1" },
        FixedCase { -0.5, 0, "-1" }));

TEST(ParseRealTest, AcceptsTypedNumbersAndRefusesTheRest)
{
    EXPECT_EQ(number_text::parseReal(QStringLiteral(" 12.5 ")), 12.5);
    EXPECT_EQ(number_text::parseReal(QStringLiteral("12,5")), 12.5);
    EXPECT_EQ(number_text::parseReal(QStringLiteral("-3")), -3.0);
    EXPECT_EQ(number_text::parseReal(QString::fromUtf16(u"\u0661\u0662\u066B\u0665")), 12.5);
    for (const char *bad : { "", "abc", "NaN", "inf", "1e999", "1.2.3", "-", "1-2", "12a" }) {
        EXPECT_FALSE(number_text::parseReal(QString::fromLatin1(bad)).has_value()) << bad;
    }
    // Forms that take only a point refuse the comma instead of guessing.
    const auto pointOnly = number_text::DecimalMarks::pointOnly;
    EXPECT_FALSE(number_text::parseReal(QStringLiteral("1,5"), pointOnly).has_value());
    EXPECT_EQ(number_text::parseReal(QString::fromUtf16(u"\u0661\u0662\u066B\u0665"), pointOnly), 12.5);
}

TEST(CurrencyFormatterTest, MainCurrencyRoad)
{
    EXPECT_EQ(CurrencyFormatter::mainCurrencyText(1234.56, 1, QStringLiteral("DZD"), true),
        QStringLiteral("1234.6 DZD"));
    EXPECT_EQ(
        CurrencyFormatter::mainCurrencyText(12, 0, QStringLiteral("DZD"), true), QStringLiteral("12 DZD"));
    EXPECT_EQ(CurrencyFormatter::mainCurrencyText(12.5, 0, QStringLiteral("DZD"), true),
        QStringLiteral("12.5 DZD"));
    EXPECT_EQ(CurrencyFormatter::mainCurrencyText(12.5, 2, QString(), true), QStringLiteral("12.50"));
}

TEST(CurrencyFormatterTest, GivenCurrencyRoadRoundsAndUsesTheSymbol)
{
    EXPECT_EQ(CurrencyFormatter::currencyText(12.5, 0, QStringLiteral("usd"), true), QStringLiteral("13 $"));
    EXPECT_EQ(CurrencyFormatter::currencyText(12.5, 0, QStringLiteral("usd"), false), QStringLiteral("13"));
    EXPECT_EQ(CurrencyFormatter::currencyText(3, 2, QStringLiteral("xYz"), true), QStringLiteral("3.00 xYz"));
    EXPECT_EQ(CurrencyFormatter::symbolOf(QStringLiteral("dzd")), QString::fromUtf8("د.ج"));
}

TEST(CurrencyFormatterTest, ReadsTheDecimalsFromTheSettings)
{
    test::TestRegistry registry;
    MemoryPreferenceStore &store = registry.store();
    store.write(QStringLiteral("currency"), QStringLiteral("DZD"));
    EXPECT_EQ(QCoro::waitFor(CurrencyFormatter::formatAmount(1234.56)), QStringLiteral("1234.6 DZD"));
    store.write(QStringLiteral("decimal_numbers"), 0);
    EXPECT_EQ(QCoro::waitFor(CurrencyFormatter::formatAmountWithCurrency(QStringLiteral("usd"), 12.5)),
        QStringLiteral("13 $"));
    EXPECT_EQ(QCoro::waitFor(CurrencyFormatter::getMainCurrencySymbol()), QString::fromUtf8("د.ج"));
}

TEST(QuantityFormatterTest, DropsNeedlessDecimals)
{
    EXPECT_EQ(quantity_formatter::formatQuantity(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(quantity_formatter::formatQuantity(2), QStringLiteral("2"));
    EXPECT_EQ(quantity_formatter::formatQuantity(2.0004), QStringLiteral("2"));
    EXPECT_EQ(quantity_formatter::formatQuantity(1.23456), QStringLiteral("1.235"));
    EXPECT_EQ(quantity_formatter::formatQuantity(-0.0001), QStringLiteral("0"));
}

TEST(MixedUnitsTest, PicksTheSmallestSubUnitAndFormats)
{
    const std::vector<MixedUnits::Unit> units { { 1.0 / 2, QStringLiteral("pack") },
        { 1.0 / 12, QStringLiteral("piece") }, { 1.0 / 24, QString() }, { 2, QStringLiteral("crate") } };
    const auto mixed = MixedUnits::of(QStringLiteral("box"), units);
    ASSERT_TRUE(mixed.has_value());
    EXPECT_EQ(mixed->subUnit, QStringLiteral("piece"));
    EXPECT_EQ(mixed->format(2.25),
        l10n::text(QStringLiteral("mixed_units"),
            { QStringLiteral("2"), QStringLiteral("box"), QStringLiteral("3"), QStringLiteral("piece") }));
    EXPECT_EQ(mixed->format(-2.25), u'-' + mixed->format(2.25));
    EXPECT_EQ(mixed->format(0.25), QStringLiteral("3 piece"));
    EXPECT_EQ(mixed->format(2), QStringLiteral("2 box"));
    EXPECT_EQ(mixed->format(2.3), QStringLiteral("2.3"));
    EXPECT_FALSE(MixedUnits::of(QString(), units).has_value());
    EXPECT_FALSE(MixedUnits::of(QStringLiteral("box"), { { 1, QStringLiteral("unit") } }).has_value());
}

TEST(TranslatorTest, WithoutTablesTheKeyComesBack)
{
    EXPECT_EQ(l10n::text(QStringLiteral("no_data")), QStringLiteral("no_data"));
}

TEST(PasswordHasherTest, CurrentFormRoundTripsWithAFreshSalt)
{
    const QString a = password_hasher::hashUserPassword(QStringLiteral("s3cret"));
    const QString b = password_hasher::hashUserPassword(QStringLiteral("s3cret"));
    EXPECT_NE(a, b);
    const QStringList parts = a.split(u'$');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts.at(0), QStringLiteral("pbkdf2-sha256"));
    EXPECT_EQ(parts.at(1), QStringLiteral("100000"));
    EXPECT_EQ(parts.at(2).size(), 32);
    EXPECT_EQ(parts.at(3).size(), 64);
    const auto right = password_hasher::verifyUserPassword(QStringLiteral("s3cret"), a);
    EXPECT_TRUE(right.matches);
    EXPECT_FALSE(right.legacy);
    EXPECT_FALSE(password_hasher::verifyUserPassword(QStringLiteral("s3cre"), a).matches);
}

TEST(PasswordHasherTest, LegacyFormsMatchOnlyToBeRewritten)
{
    const QString digest = password_hasher::sha256Hex(QStringLiteral("1234"));
    EXPECT_EQ(digest, QStringLiteral("03ac674216f3e15c761ee1a5e255f067953623c8b388b4459e13f978d7c846f4"));
    const auto viaDigest = password_hasher::verifyUserPassword(QStringLiteral("1234"), digest);
    EXPECT_TRUE(viaDigest.matches);
    EXPECT_TRUE(viaDigest.legacy);
    EXPECT_FALSE(password_hasher::verifyUserPassword(QStringLiteral("1235"), digest).matches);
    const auto viaPlain = password_hasher::verifyUserPassword(QStringLiteral("old"), QStringLiteral("old"));
    EXPECT_TRUE(viaPlain.matches);
    EXPECT_TRUE(viaPlain.legacy);
    EXPECT_FALSE(password_hasher::verifyUserPassword(QString(), QString()).matches);
}

TEST(PasswordHasherTest, MalformedCurrentFormMatchesNothing)
{
    for (const char *stored : { "pbkdf2-sha256$x$00$00", "pbkdf2-sha256$100000$zz$00", "pbkdf2-sha256$1$$",
             "pbkdf2-sha256$999999999$00$00" }) {
        EXPECT_FALSE(
            password_hasher::verifyUserPassword(QString::fromLatin1(stored), QString::fromLatin1(stored))
                .matches)
            << stored;
    }
}

} // namespace
} // namespace korvo

#include "core/formatting/compact_count.h"

namespace korvo {
namespace {

TEST(CompactCountTest, ThousandsAndMillions)
{
    EXPECT_EQ(formatCompactCount(999), QStringLiteral("999"));
    EXPECT_EQ(formatCompactCount(1000), QStringLiteral("1.0K"));
    EXPECT_EQ(formatCompactCount(999999), QStringLiteral("1000.0K"));
    EXPECT_EQ(formatCompactCount(1240000), QStringLiteral("1.2M"));
}

} // namespace
} // namespace korvo

#include "core/utils/sound_helper.h"

namespace korvo {
namespace {

TEST(LatinDigitsTest, OnlyTheTenDigitsChange)
{
    EXPECT_EQ(number_text::latinDigits(QString::fromUtf16(u"\u0661\u0662\u0663\u066B\u0665")),
        QString::fromUtf16(u"123\u066B5"));
}

class CountingPlayer : public SoundPlayer {
public:
    QStringList played;
    bool play(const QString &asset) override
    {
        played.append(asset);
        return true;
    }
};

TEST(SoundHelperTest, FollowsTheSoundSetting)
{
    test::TestRegistry registry;
    MemoryPreferenceStore &store = registry.store();
    auto counting = std::make_shared<CountingPlayer>();
    registry.registry().registerSingleton<SoundPlayer>(counting);
    CountingPlayer &player = *counting;
    SoundHelper::playAddToCart();
    EXPECT_EQ(player.played, QStringList { QStringLiteral("sounds/add_to_cart.mp3") });
    store.write(QStringLiteral("isSound"), false);
    SoundHelper::playAddToCart();
    EXPECT_EQ(player.played.size(), 1);
}

} // namespace
} // namespace korvo
