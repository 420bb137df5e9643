#include "runner_platform.h"

// The desktop on Linux needs none of this from the runner: the toolkit attaches to the
// terminal, lists the screens and draws the window decorations itself.
namespace korvo::runner::platform {

void prepareProcess() { }

void finishProcess() { }

std::vector<std::string> commandLineArguments(int argc, char **argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i] ? argv[i] : "");
    return arguments;
}

std::vector<Monitor> monitors()
{
    return {};
}

std::optional<bool> appsUseLightTheme()
{
    return std::nullopt;
}

bool isAppThemeMessage(const void *)
{
    return false;
}

bool setDarkTitleBar(void *, bool)
{
    return false;
}

unsigned monitorDpi(int, int)
{
    return kBaseDpi;
}

} // namespace korvo::runner::platform
