#pragma once

// What the runner asks of the operating system. Plain C++ without toolkit types, so that the
// Windows implementation needs nothing but Win32 and the standard headers.

#include "runner_rules.h"

#include <optional>
#include <string>
#include <vector>

namespace korvo::runner::platform {

// Before anything else: a console for the program's output where there is one to attach to,
// and the main thread's COM apartment.
void prepareProcess();
// After the message loop has ended.
void finishProcess();

// The app's arguments as UTF-8 texts, without the program's own path. Windows reads the
// process's command line again (argv is in the ANSI code page there).
std::vector<std::string> commandLineArguments(int argc, char **argv);

// Every monitor in the system's enumeration order, rectangles in physical pixels; empty where
// the toolkit's screen list is the better source.
std::vector<Monitor> monitors();

// The system's light or dark choice for apps; none when the system does not say.
std::optional<bool> appsUseLightTheme();

// Whether a native message (an MSG on Windows) tells that the app theme or the title-bar
// colours may have changed.
bool isAppThemeMessage(const void *nativeMessage);

// Dark or light title bar for a native top-level window; false when the system has no such
// setting.
bool setDarkTitleBar(void *nativeWindow, bool dark);

// The DPI of the monitor nearest to a point in physical pixels; kBaseDpi when unknown.
unsigned monitorDpi(int x, int y);

} // namespace korvo::runner::platform
