#include "runner_platform.h"
#include "runner_rules.h"

#include <gtest/gtest.h>

namespace korvo::runner {
namespace {
namespace runner_rules_test {

struct Utf8Case {
    const char *name;
    std::u16string text;
    std::string expected;
};

class Utf16ToUtf8 : public ::testing::TestWithParam<Utf8Case> { };

TEST_P(Utf16ToUtf8, ConvertsOrGivesEmpty)
{
    EXPECT_EQ(utf16ToUtf8(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf16ToUtf8,
    ::testing::Values(Utf8Case { "ascii", u"--display-port=47655", "--display-port=47655" },
        Utf8Case { "empty", u"", "" },
        Utf8Case { "arabic", u"\u0645\u0631\u062d\u0628\u0627", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7" },
        Utf8Case { "two_byte_edge", u"\u00e9\u07ff", "\xc3\xa9\xdf\xbf" },
        Utf8Case { "three_byte_edge", u"\u0800\uffff", "\xe0\xa0\x80\xef\xbf\xbf" },
        Utf8Case { "surrogate_pair", u"a\U0001F600", "a\xf0\x9f\x98\x80" },
        Utf8Case { "unpaired_high_at_end", std::u16string(u"ab") + char16_t(0xD83D), "" },
        Utf8Case { "high_then_letter", std::u16string { char16_t(0xD83D), u'x' }, "" },
        Utf8Case { "lone_low", std::u16string { u'x', char16_t(0xDE00) }, "" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AppArguments, DropsTheProgramAndKeepsTheOrder)
{
    const std::u16string bad { u'-', char16_t(0xDC00) };
    const std::vector<std::u16string_view> split { u"C:\\korvo\\korvo.exe", u"--customer-display",
        u"--display-port=47655", bad, u"", u"\u0627" };
    EXPECT_EQ(appArguments(split),
        (std::vector<std::string> { "--customer-display", "--display-port=47655", "", "", "\xd8\xa7" }));
    EXPECT_TRUE(appArguments(std::vector<std::u16string_view> { u"korvo.exe" }).empty());
    EXPECT_TRUE(appArguments({}).empty());
}

TEST(AppArguments, TheLinuxCommandLineDropsTheProgramToo)
{
    char program[] = "/opt/korvo/korvo";
    char display[] = "--customer-display";
    char port[] = "--display-port=47655";
    char *argv[] = { program, display, port, nullptr };
    EXPECT_EQ(platform::commandLineArguments(3, argv),
        (std::vector<std::string> { "--customer-display", "--display-port=47655" }));
}

struct FlagCase {
    const char *argument;
    bool selects;
};

class CustomerDisplayFlag : public ::testing::TestWithParam<FlagCase> { };

TEST_P(CustomerDisplayFlag, OnlyTheExactWholeArgumentSelectsTheDisplay)
{
    const std::vector<std::string> arguments { "--display-port=47655", GetParam().argument };
    EXPECT_EQ(isCustomerDisplayFlag(GetParam().argument), GetParam().selects);
    EXPECT_EQ(modeFor(arguments), GetParam().selects ? WindowMode::CustomerDisplay : WindowMode::Main);
}

INSTANTIATE_TEST_SUITE_P(Arguments, CustomerDisplayFlag,
    ::testing::Values(FlagCase { "--customer-display", true }, FlagCase { "--Customer-Display", false },
        FlagCase { "--CUSTOMER-DISPLAY", false }, FlagCase { "--customer-display=1", false },
        FlagCase { "--customer-display ", false }, FlagCase { "customer-display", false },
        FlagCase { "", false }));

TEST(FirstNonPrimary, TakesTheFirstSecondaryInSystemOrder)
{
    const Monitor primary { true, { 0, 0, 1920, 1080 } };
    const Monitor smallLeft { false, { -1024, 0, 1024, 768 } };
    const Monitor largeRight { false, { 1920, 0, 3840, 2160 } };

    // Not the largest, not the one to the right: the first the system names.
    EXPECT_EQ(firstNonPrimary(std::vector { primary, smallLeft, largeRight }), smallLeft);
    EXPECT_EQ(firstNonPrimary(std::vector { largeRight, primary, smallLeft }), largeRight);
    EXPECT_EQ(firstNonPrimary(std::vector { primary }), std::nullopt);
    EXPECT_EQ(firstNonPrimary(std::vector<Monitor> {}), std::nullopt);
}

struct DpiCase {
    unsigned dpi;
    Rect expected;
};

class DpiScaling : public ::testing::TestWithParam<DpiCase> { };

TEST_P(DpiScaling, ScalesTheDefaultWindowCuttingTowardZero)
{
    EXPECT_EQ(scaleForDpi(kDefaultWindowRect, GetParam().dpi), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Monitors, DpiScaling,
    ::testing::Values(DpiCase { 96, { 10, 10, 1280, 720 } }, DpiCase { 144, { 15, 15, 1920, 1080 } },
        DpiCase { 120, { 12, 12, 1600, 900 } }, DpiCase { 192, { 20, 20, 2560, 1440 } }));

TEST(WindowTitles, NameTheMode)
{
    EXPECT_EQ(windowTitle(WindowMode::Main), "korvo");
    EXPECT_EQ(windowTitle(WindowMode::CustomerDisplay), "Korvo - Customer Display");
}

TEST(ExitCodes, ClosingIsZeroAndAWindowThatCannotBeMadeIsOne)
{
    EXPECT_EQ(exitCode(RunOutcome::WindowClosed), 0);
    EXPECT_EQ(exitCode(RunOutcome::WindowNotMade), 1);
}

} // namespace runner_rules_test
} // namespace
} // namespace korvo::runner
