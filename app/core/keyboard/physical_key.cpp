#include "core/keyboard/physical_key.h"

#include <utility>

namespace korvo {

namespace {
namespace physical_key_cpp {

using Entry = std::pair<quint16, PhysicalKey>;

// PC scan codes (set 1, which the Linux input codes follow); 0x100 marks the extended keys.
constexpr Entry kScanCodes[] = {
    { 0x01, PhysicalKey::escape },
    { 0x02, PhysicalKey::digit1 },
    { 0x03, PhysicalKey::digit2 },
    { 0x04, PhysicalKey::digit3 },
    { 0x05, PhysicalKey::digit4 },
    { 0x06, PhysicalKey::digit5 },
    { 0x07, PhysicalKey::digit6 },
    { 0x08, PhysicalKey::digit7 },
    { 0x09, PhysicalKey::digit8 },
    { 0x0A, PhysicalKey::digit9 },
    { 0x0B, PhysicalKey::digit0 },
    { 0x0C, PhysicalKey::minus },
    { 0x0D, PhysicalKey::equal },
    { 0x0E, PhysicalKey::backspace },
    { 0x0F, PhysicalKey::tab },
    { 0x10, PhysicalKey::keyQ },
    { 0x11, PhysicalKey::keyW },
    { 0x12, PhysicalKey::keyE },
    { 0x13, PhysicalKey::keyR },
    { 0x14, PhysicalKey::keyT },
    { 0x15, PhysicalKey::keyY },
    { 0x16, PhysicalKey::keyU },
    { 0x17, PhysicalKey::keyI },
    { 0x18, PhysicalKey::keyO },
    { 0x19, PhysicalKey::keyP },
    { 0x1A, PhysicalKey::bracketLeft },
    { 0x1B, PhysicalKey::bracketRight },
    { 0x1C, PhysicalKey::enter },
    { 0x1D, PhysicalKey::controlLeft },
    { 0x1E, PhysicalKey::keyA },
    { 0x1F, PhysicalKey::keyS },
    { 0x20, PhysicalKey::keyD },
    { 0x21, PhysicalKey::keyF },
    { 0x22, PhysicalKey::keyG },
    { 0x23, PhysicalKey::keyH },
    { 0x24, PhysicalKey::keyJ },
    { 0x25, PhysicalKey::keyK },
    { 0x26, PhysicalKey::keyL },
    { 0x27, PhysicalKey::semicolon },
    { 0x28, PhysicalKey::quote },
    { 0x29, PhysicalKey::backquote },
    { 0x2A, PhysicalKey::shiftLeft },
    { 0x2B, PhysicalKey::backslash },
    { 0x2C, PhysicalKey::keyZ },
    { 0x2D, PhysicalKey::keyX },
    { 0x2E, PhysicalKey::keyC },
    { 0x2F, PhysicalKey::keyV },
    { 0x30, PhysicalKey::keyB },
    { 0x31, PhysicalKey::keyN },
    { 0x32, PhysicalKey::keyM },
    { 0x33, PhysicalKey::comma },
    { 0x34, PhysicalKey::period },
    { 0x35, PhysicalKey::slash },
    { 0x36, PhysicalKey::shiftRight },
    { 0x37, PhysicalKey::numpadMultiply },
    { 0x38, PhysicalKey::altLeft },
    { 0x39, PhysicalKey::space },
    { 0x3A, PhysicalKey::capsLock },
    { 0x3B, PhysicalKey::f1 },
    { 0x3C, PhysicalKey::f2 },
    { 0x3D, PhysicalKey::f3 },
    { 0x3E, PhysicalKey::f4 },
    { 0x3F, PhysicalKey::f5 },
    { 0x40, PhysicalKey::f6 },
    { 0x41, PhysicalKey::f7 },
    { 0x42, PhysicalKey::f8 },
    { 0x43, PhysicalKey::f9 },
    { 0x44, PhysicalKey::f10 },
    { 0x45, PhysicalKey::numLock },
    { 0x46, PhysicalKey::scrollLock },
    { 0x47, PhysicalKey::numpad7 },
    { 0x48, PhysicalKey::numpad8 },
    { 0x49, PhysicalKey::numpad9 },
    { 0x4A, PhysicalKey::numpadSubtract },
    { 0x4B, PhysicalKey::numpad4 },
    { 0x4C, PhysicalKey::numpad5 },
    { 0x4D, PhysicalKey::numpad6 },
    { 0x4E, PhysicalKey::numpadAdd },
    { 0x4F, PhysicalKey::numpad1 },
    { 0x50, PhysicalKey::numpad2 },
    { 0x51, PhysicalKey::numpad3 },
    { 0x52, PhysicalKey::numpad0 },
    { 0x53, PhysicalKey::numpadDecimal },
    { 0x56, PhysicalKey::intlBackslash },
    { 0x57, PhysicalKey::f11 },
    { 0x58, PhysicalKey::f12 },
    { 0x11C, PhysicalKey::numpadEnter },
    { 0x11D, PhysicalKey::controlRight },
    { 0x135, PhysicalKey::numpadDivide },
    { 0x138, PhysicalKey::altRight },
    { 0x147, PhysicalKey::home },
    { 0x148, PhysicalKey::arrowUp },
    { 0x149, PhysicalKey::pageUp },
    { 0x14B, PhysicalKey::arrowLeft },
    { 0x14D, PhysicalKey::arrowRight },
    { 0x14F, PhysicalKey::end },
    { 0x150, PhysicalKey::arrowDown },
    { 0x151, PhysicalKey::pageDown },
    { 0x152, PhysicalKey::insert },
    { 0x153, PhysicalKey::del },
};

#ifndef Q_OS_WIN
// Linux key codes of the extended keys, which do not follow the PC scan codes.
constexpr std::pair<quint16, quint16> kLinuxExtended[] = {
    { 0x11C, 96 },
    { 0x11D, 97 },
    { 0x135, 98 },
    { 0x138, 100 },
    { 0x147, 102 },
    { 0x148, 103 },
    { 0x149, 104 },
    { 0x14B, 105 },
    { 0x14D, 106 },
    { 0x14F, 107 },
    { 0x150, 108 },
    { 0x151, 109 },
    { 0x152, 110 },
    { 0x153, 111 },
};
// X11 and Wayland report the Linux input code plus 8.
constexpr quint32 kXkbOffset = 8;
#endif

// Native code to the set-1 code of the table.
quint32 toScanCode(quint32 native)
{
#ifdef Q_OS_WIN
    return native & 0x1FF;
#else
    if (native < kXkbOffset) {
        return 0;
    }
    const quint32 code = native - kXkbOffset;
    for (const auto &[scan, evdev] : kLinuxExtended) {
        if (evdev == code) {
            return scan;
        }
    }
    return code < 0x100 ? code : 0;
#endif
}

quint32 fromScanCode(quint32 scan)
{
#ifdef Q_OS_WIN
    return scan;
#else
    if (scan >= 0x100) {
        for (const auto &[s, evdev] : kLinuxExtended) {
            if (s == scan) {
                return evdev + kXkbOffset;
            }
        }
        return 0;
    }
    return scan + kXkbOffset;
#endif
}

} // namespace physical_key_cpp
} // namespace

PhysicalKey PhysicalKeys::fromNativeScanCode(quint32 scanCode)
{
    const quint32 scan = physical_key_cpp::toScanCode(scanCode);
    if (scan == 0) {
        return PhysicalKey::unidentified;
    }
    for (const auto &[code, key] : physical_key_cpp::kScanCodes) {
        if (code == scan) {
            return key;
        }
    }
    return PhysicalKey::unidentified;
}

quint32 PhysicalKeys::nativeScanCode(PhysicalKey key)
{
    for (const auto &[code, k] : physical_key_cpp::kScanCodes) {
        if (k == key) {
            return physical_key_cpp::fromScanCode(code);
        }
    }
    return 0;
}

} // namespace korvo
