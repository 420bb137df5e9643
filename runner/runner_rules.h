#pragma once

// The runner's decisions that do not depend on the operating system: how the command line
// reaches the app, which mode the process runs in, where the window goes and what it is called.
// Plain C++ so that the Windows layer can share them and Linux can test them.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::runner {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect &) const = default;
};

struct Monitor {
    bool primary = false;
    Rect rect;

    bool operator==(const Monitor &) const = default;
};

enum class WindowMode { Main, CustomerDisplay };

// Why the process ends; the exit code follows from it.
enum class RunOutcome { WindowClosed, WindowNotMade };

inline constexpr std::string_view kCustomerDisplayFlag = "--customer-display";

// Where the window opens, in logical pixels (96 DPI).
inline constexpr Rect kDefaultWindowRect { 10, 10, 1280, 720 };

inline constexpr unsigned kBaseDpi = 96;

// UTF-8 of a UTF-16 text; a text that is not valid UTF-16 (an unpaired surrogate) gives "".
std::string utf16ToUtf8(std::u16string_view text);

// The app's arguments from the split command line: the program's own path is dropped and
// every other element is converted on its own, so one bad element does not spoil the rest.
std::vector<std::string> appArguments(std::span<const std::u16string_view> splitCommandLine);

// Only the exact, whole argument selects the display; "--Customer-Display" is not it.
bool isCustomerDisplayFlag(std::string_view argument);
WindowMode modeFor(std::span<const std::string> arguments);

// The first secondary monitor in the system's order, not the largest or the right-most.
std::optional<Monitor> firstNonPrimary(std::span<const Monitor> monitors);

double dpiScale(unsigned dpi);
// Each product is cut toward zero, as window placement takes whole pixels.
Rect scaleForDpi(const Rect &logical, unsigned dpi);

std::string_view windowTitle(WindowMode mode);

int exitCode(RunOutcome outcome);

} // namespace korvo::runner
