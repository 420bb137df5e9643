// Win32 side of the runner. Only Win32 and standard headers: the file is checked with the
// MinGW compiler on Linux.

#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00 // Windows 10, as the manifest declares
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include "runner_platform.h"

#include <cstdio>
#include <cwchar>
#include <dwmapi.h>
#include <io.h>
#include <iostream>
#include <objbase.h>
#include <shellapi.h>
#include <shellscalingapi.h>
#include <windows.h>

namespace korvo::runner::platform {

namespace {
namespace runner_platform_windows_cpp {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows texts are UTF-16");

// Older SDK headers lack the name; the number is stable since Windows 10 20H1.
constexpr DWORD kUseImmersiveDarkMode = 20;

constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

bool g_comInitialised = false;

void reopenOnConsole(FILE *stream, int descriptor)
{
    FILE *reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0)
        _dup2(_fileno(stdout), descriptor);
}

BOOL CALLBACK collectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    reinterpret_cast<std::vector<HMONITOR> *>(data)->push_back(monitor);
    return TRUE; // every monitor, in the system's order
}

} // namespace runner_platform_windows_cpp
} // namespace

void prepareProcess()
{
    namespace here = runner_platform_windows_cpp;
    // Started from a terminal the output goes there; under a debugger without one, a console
    // of its own. Started from the desktop there is none.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent() && ::AllocConsole()) {
        here::reopenOnConsole(stdout, 1);
        here::reopenOnConsole(stderr, 2);
        std::ios::sync_with_stdio();
    }
    here::g_comInitialised = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void finishProcess()
{
    if (runner_platform_windows_cpp::g_comInitialised)
        ::CoUninitialize();
    runner_platform_windows_cpp::g_comInitialised = false;
}

std::vector<std::string> commandLineArguments(int, char **)
{
    int count = 0;
    LPWSTR *split = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!split)
        return {}; // an unreadable command line runs the normal mode without arguments
    std::vector<std::u16string_view> elements;
    elements.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto *text = reinterpret_cast<const char16_t *>(split[i]);
        elements.push_back(text ? std::u16string_view(text) : std::u16string_view());
    }
    std::vector<std::string> arguments = appArguments(elements);
    ::LocalFree(split);
    return arguments;
}

std::vector<Monitor> monitors()
{
    std::vector<HMONITOR> handles;
    ::EnumDisplayMonitors(
        nullptr, nullptr, runner_platform_windows_cpp::collectMonitor, reinterpret_cast<LPARAM>(&handles));
    std::vector<Monitor> result;
    for (HMONITOR handle : handles) {
        MONITORINFO info {};
        info.cbSize = sizeof(info);
        if (!::GetMonitorInfoW(handle, &info))
            continue;
        const RECT &r = info.rcMonitor; // the whole monitor, task bar included
        result.push_back({ (info.dwFlags & MONITORINFOF_PRIMARY) != 0,
            { r.left, r.top, r.right - r.left, r.bottom - r.top } });
    }
    return result;
}

std::optional<bool> appsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, runner_platform_windows_cpp::kPersonalizeKey,
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value != 0;
}

bool isAppThemeMessage(const void *nativeMessage)
{
    const auto *message = static_cast<const MSG *>(nativeMessage);
    if (!message)
        return false;
    if (message->message == WM_DWMCOLORIZATIONCOLORCHANGED)
        return true;
    // The light/dark switch arrives as a setting change named "ImmersiveColorSet".
    const auto *area = reinterpret_cast<const wchar_t *>(message->lParam);
    return message->message == WM_SETTINGCHANGE && area && std::wcscmp(area, L"ImmersiveColorSet") == 0;
}

bool setDarkTitleBar(void *nativeWindow, bool dark)
{
    const BOOL enabled = dark ? TRUE : FALSE;
    return SUCCEEDED(::DwmSetWindowAttribute(static_cast<HWND>(nativeWindow),
        runner_platform_windows_cpp::kUseImmersiveDarkMode, &enabled, sizeof(enabled)));
}

unsigned monitorDpi(int x, int y)
{
    const HMONITOR monitor = ::MonitorFromPoint(POINT { x, y }, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (monitor && SUCCEEDED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) && dpiX > 0)
        return dpiX;
    return kBaseDpi;
}

} // namespace korvo::runner::platform
