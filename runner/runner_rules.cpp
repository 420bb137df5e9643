#include "runner_rules.h"

#include <algorithm>

namespace korvo::runner {

namespace {
namespace runner_rules_cpp {

void appendUtf8(std::string &out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace runner_rules_cpp
} // namespace

std::string utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (runner_rules_cpp::isLowSurrogate(unit))
            return {};
        if (!runner_rules_cpp::isHighSurrogate(unit)) {
            runner_rules_cpp::appendUtf8(out, unit);
            continue;
        }
        if (i + 1 >= text.size() || !runner_rules_cpp::isLowSurrogate(text[i + 1]))
            return {};
        const char16_t low = text[++i];
        runner_rules_cpp::appendUtf8(
            out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
    }
    return out;
}

std::vector<std::string> appArguments(std::span<const std::u16string_view> splitCommandLine)
{
    std::vector<std::string> arguments;
    if (splitCommandLine.empty())
        return arguments;
    arguments.reserve(splitCommandLine.size() - 1);
    for (const std::u16string_view element : splitCommandLine.subspan(1))
        arguments.push_back(utf16ToUtf8(element));
    return arguments;
}

bool isCustomerDisplayFlag(std::string_view argument)
{
    return argument == kCustomerDisplayFlag;
}

WindowMode modeFor(std::span<const std::string> arguments)
{
    const bool display = std::any_of(arguments.begin(), arguments.end(),
        [](const std::string &argument) { return isCustomerDisplayFlag(argument); });
    return display ? WindowMode::CustomerDisplay : WindowMode::Main;
}

std::optional<Monitor> firstNonPrimary(std::span<const Monitor> monitors)
{
    const auto found = std::find_if(
        monitors.begin(), monitors.end(), [](const Monitor &monitor) { return !monitor.primary; });
    if (found == monitors.end())
        return std::nullopt;
    return *found;
}

double dpiScale(unsigned dpi)
{
    return static_cast<double>(dpi) / kBaseDpi;
}

Rect scaleForDpi(const Rect &logical, unsigned dpi)
{
    const double scale = dpiScale(dpi);
    const auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
    return { scaled(logical.x), scaled(logical.y), scaled(logical.width), scaled(logical.height) };
}

std::string_view windowTitle(WindowMode mode)
{
    return mode == WindowMode::CustomerDisplay ? std::string_view("Korvo - Customer Display")
                                               : std::string_view("korvo");
}

int exitCode(RunOutcome outcome)
{
    return outcome == RunOutcome::WindowNotMade ? 1 : 0;
}

} // namespace korvo::runner
