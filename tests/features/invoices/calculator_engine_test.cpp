#include "features/invoices/presentation/cubit/calculator_engine.h"

#include <QKeyEvent>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace {
namespace calculator_engine_test {

using namespace korvo;

// Keys typed as one character each: digits, ".", "+ - * /", "=", "%", "s" (sign), "b"
// (backspace), "c" (clear).
CalculatorKey calcKeyOf(char c)
{
    if (c >= '0' && c <= '9') {
        return static_cast<CalculatorKey>(c - '0');
    }
    switch (c) {
    case '.':
        return CalculatorKey::decimal;
    case '+':
        return CalculatorKey::add;
    case '-':
        return CalculatorKey::subtract;
    case '*':
        return CalculatorKey::multiply;
    case '/':
        return CalculatorKey::divide;
    case '=':
        return CalculatorKey::equals;
    case '%':
        return CalculatorKey::percent;
    case 's':
        return CalculatorKey::sign;
    case 'b':
        return CalculatorKey::backspace;
    default:
        return CalculatorKey::clear;
    }
}

CalculatorEngine calcRun(const char *keys)
{
    CalculatorEngine engine;
    for (const char *c = keys; *c; ++c) {
        if (*c != ' ') {
            calculator_key::applyTo(calcKeyOf(*c), engine);
        }
    }
    return engine;
}

struct CalcCase {
    const char *keys;
    const char *display;
    const char *expression; // nullptr: not checked
    bool error;
};

void PrintTo(const CalcCase &c, std::ostream *out)
{
    *out << '"' << c.keys << '"';
}

class CalculatorSequence : public ::testing::TestWithParam<CalcCase> { };

TEST_P(CalculatorSequence, EndsInTheExpectedState)
{
    const CalcCase &c = GetParam();
    const CalculatorEngine engine = calcRun(c.keys);
    EXPECT_EQ(engine.display(), QString::fromUtf8(c.display));
    if (c.expression) {
        EXPECT_EQ(engine.expression(), QString::fromUtf8(c.expression));
    }
    EXPECT_EQ(engine.hasError(), c.error);
}

INSTANTIATE_TEST_SUITE_P(Cases, CalculatorSequence,
    ::testing::Values(
        // Strictly left to right.
        CalcCase { "2+3*4=", "20", "5 × 4 =", false }, CalcCase { "2++3=", "5", "2 + 3 =", false },
        CalcCase { "2+-3=", "-1", "2 − 3 =", false }, CalcCase { "2+3*", "5", "5 ×", false },
        CalcCase { "5+=", "10", "5 + 5 =", false }, CalcCase { "1/3=", "0.333333333333", "1 ÷ 3 =", false },
        CalcCase { "2/3=", "0.666666666667", nullptr, false },
        CalcCase { ".1+.2=", "0.3", "0.1 + 0.2 =", false }, CalcCase { "0.50=", "0.5", "0.50 =", false },
        // Percentages: of the left operand for + and −, else a hundredth.
        CalcCase { "200+10%", "20", "200 +", false }, CalcCase { "200+10%=", "220", "200 + 20 =", false },
        CalcCase { "200-10%=", "180", nullptr, false }, CalcCase { "200*10%=", "20", "200 × 0.1 =", false },
        CalcCase { "50%", "0.5", "", false },
        // Division by zero, 0 / 0 and an overflow give the error state; the expression stays.
        CalcCase { "5/0=", "0", "5 ÷ 0 =", true }, CalcCase { "0/0=", "0", "0 ÷ 0 =", true },
        // Each "× =" squares the result: 1e15 overflows on the fifth; exponent texts read back.
        CalcCase { "999999999999999*=*=*=", "1e+120", "1e+60 × 1e+60 =", false },
        CalcCase { "999999999999999*=*=*=*=*=", "0", nullptr, true }, CalcCase { "5/0=7", "7", "", false },
        CalcCase { "5/0=+", "0", "5 ÷ 0 =", true }, CalcCase { "5/0=b", "0", "", false },
        CalcCase { "5/0=.", "0.", "", false }, CalcCase { "5/0+", "0", "5 ÷", true },
        // The 15-digit limit: sign and point do not count.
        CalcCase { "1234567890123456", "123456789012345", nullptr, false },
        CalcCase { "123456789012345s6", "-123456789012345", nullptr, false },
        CalcCase { "12345678901234.56", "12345678901234.5", nullptr, false },
        // Sign, backspace and the decimal point.
        CalcCase { "s", "0", nullptr, false }, CalcCase { "0.s", "0.", nullptr, false },
        CalcCase { "5s", "-5", nullptr, false }, CalcCase { "5ss", "5", nullptr, false },
        CalcCase { ".5sbb3", "-3", nullptr, false }, CalcCase { "7b", "0", nullptr, false },
        CalcCase { "7sb", "0", nullptr, false }, CalcCase { "2+3=b", "5", nullptr, false },
        CalcCase { "1..5", "1.5", nullptr, false }, CalcCase { "2+3=.", "0.", "", false },
        CalcCase { "2+3=4", "4", "", false }, CalcCase { "12+3c", "0", "", false },
        // A chain through equals keeps the result as the next left operand.
        CalcCase { "2+3=*2=", "10", "5 × 2 =", false }));

// Numbers as the display and the expression show them.
TEST(CalculatorFormat, WholeRoundedAndExponentForms)
{
    struct Row {
        double x;
        const char *text;
    };
    for (const Row &r : { Row { 0.0, "0" }, Row { -0.0, "0" }, Row { -42, "-42" },
             Row { 1e16, "10000000000000000" }, Row { 999999999999999, "999999999999999" },
             Row { 1e21, "1e+21" }, Row { 1.5e-7, "1.5e-7" }, Row { 0.000001, "0.000001" },
             Row { 0.1 + 0.2, "0.3" }, Row { 2.5, "2.5" }, Row { 123456.7890123456, "123456.789012" },
             Row { -1.0 / 3, "-0.333333333333" }, Row { std::numeric_limits<double>::infinity(), "" },
             Row { std::numeric_limits<double>::quiet_NaN(), "" } }) {
        EXPECT_EQ(CalculatorEngine::format(r.x), QString::fromUtf8(r.text)) << r.x;
    }
}

// Characters first, then the logical key, then — only for events without characters — the
// digit position, so a number pad or a layout without Latin digits still types.
TEST(CalculatorKeyMapping, ReadsCharactersLogicalKeysAndDigitPositions)
{
    struct Row {
        const char *text;
        int key;
        Qt::KeyboardModifiers modifiers;
        PhysicalKey physical;
        std::optional<CalculatorKey> expected;
    };
    const Qt::KeyboardModifiers none;
    const PhysicalKey noDigit = PhysicalKey::unidentified;
    for (const Row &r : {
             Row { "7", Qt::Key_7, none, PhysicalKey::digit7, CalculatorKey::d7 },
             Row { "٣", 0, none, PhysicalKey::digit3, CalculatorKey::d3 }, // Arabic-Indic three
             Row { "۵", 0, none, noDigit, CalculatorKey::d5 }, // Extended Arabic-Indic five
             Row { "×", 0, none, noDigit, CalculatorKey::multiply },
             Row { "x", Qt::Key_X, none, noDigit, CalculatorKey::multiply },
             Row { "−", 0, none, noDigit, CalculatorKey::subtract },
             Row { "٪", 0, none, noDigit, CalculatorKey::percent },
             Row { "٫", 0, none, noDigit, CalculatorKey::decimal },
             Row { ",", Qt::Key_Comma, none, noDigit, CalculatorKey::decimal },
             Row { "\r", Qt::Key_Return, none, noDigit, CalculatorKey::equals },
             Row { "\r", Qt::Key_Enter, Qt::KeypadModifier, noDigit, CalculatorKey::equals },
             Row { "\b", Qt::Key_Backspace, none, noDigit, CalculatorKey::backspace },
             Row { "\x7f", Qt::Key_Delete, none, noDigit, CalculatorKey::clear },
             Row { "", Qt::Key_Delete, none, noDigit, CalculatorKey::clear },
             // Shortcuts of the screen behind pass through.
             Row { "7", Qt::Key_7, Qt::ControlModifier, PhysicalKey::digit7, std::nullopt },
             Row { "+", Qt::Key_Plus, Qt::AltModifier, noDigit, std::nullopt },
             Row { "", Qt::Key_7, Qt::MetaModifier, PhysicalKey::digit7, std::nullopt },
             // A character the calculator does not know is no key, whatever its position.
             Row { "&", Qt::Key_Ampersand, none, PhysicalKey::digit1, std::nullopt },
             Row { "a", Qt::Key_A, none, noDigit, std::nullopt },
             // Without characters the position decides.
             Row { "", Qt::Key_unknown, none, PhysicalKey::digit4, CalculatorKey::d4 },
             Row { "", Qt::Key_unknown, Qt::KeypadModifier, PhysicalKey::numpad0, CalculatorKey::d0 },
             Row { "", Qt::Key_F5, none, noDigit, std::nullopt },
         }) {
        const CalculatorKeyInput input { QString::fromUtf8(r.text), r.key, r.modifiers, r.physical };
        EXPECT_EQ(calculator_key::fromKeyEvent(input), r.expected) << r.text << ' ' << r.key;
    }
}

// A real key event: its native scan code gives the digit position on the main row and the pad.
TEST(CalculatorKeyMapping, ReadsTheDigitPositionOfANativeEvent)
{
    const auto event = [](PhysicalKey key, Qt::KeyboardModifiers modifiers) {
        return QKeyEvent(
            QEvent::KeyPress, Qt::Key_unknown, modifiers, PhysicalKeys::nativeScanCode(key), 0, 0);
    };
    EXPECT_EQ(calculator_key::fromKeyEvent(CalculatorKeyInput::of(event(PhysicalKey::digit4, {}))),
        CalculatorKey::d4);
    EXPECT_EQ(
        calculator_key::fromKeyEvent(CalculatorKeyInput::of(event(PhysicalKey::numpad0, Qt::KeypadModifier))),
        CalculatorKey::d0);
    EXPECT_EQ(
        calculator_key::fromKeyEvent(CalculatorKeyInput::of(event(PhysicalKey::keyQ, {}))), std::nullopt);
}

// The keypad colours keys by index: digits are their own value, every key after the point
// lies above 10.
TEST(CalculatorKeyMapping, IndexesAndLabels)
{
    for (int i = 0; i <= 19; ++i) {
        const auto key = static_cast<CalculatorKey>(i);
        EXPECT_EQ(calculator_key::index(key), i);
        EXPECT_FALSE(calculator_key::label(key).isEmpty()) << i;
    }
    EXPECT_EQ(calculator_key::index(CalculatorKey::decimal), 10);
    EXPECT_GT(calculator_key::index(CalculatorKey::add), 10);
}

} // namespace calculator_engine_test
} // namespace
