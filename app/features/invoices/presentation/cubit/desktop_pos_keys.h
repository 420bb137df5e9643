#pragma once

#include "features/invoices/presentation/cubit/pos_shortcut.h"

#include <chrono>
#include <functional>
#include <optional>

namespace korvo {

struct KeyEvent;

// Where the keyboard focus is, as far as the point of sale's keys care.
enum class PosFocus { none, barcodeEmpty, barcodeWithText, textEditor, other };

// What the screen looks like at one key press.
struct PosKeyScene {
    // The screen is shown and its route is the current one: nothing lies over it.
    bool current = false;
    PosFocus focus = PosFocus::none;
    bool cartEditing = false;
    bool searchResultsOpen = false;
    // The wedge reader was collecting a code at this key-down.
    bool hidCollecting = false;
    // Time since the last complete wedge reading; none before the first.
    std::optional<std::chrono::milliseconds> sinceLastScan;
};

// An Enter this soon after a wedge reading ended that reading.
inline constexpr std::chrono::milliseconds kPosScanEnterWindow { 400 };

struct PosKeyDecision {
    enum class Kind { pass, save, run };
    Kind kind = Kind::pass;
    std::optional<PosShortcut> shortcut;
    // Kept from the focused control. Enter never is: the focused control sees it too.
    bool consumed = false;
};

namespace pos_keys {
bool isTypingElsewhere(const PosKeyScene &scene);
// Whether Enter saves: not while a result list, a cart cell or the barcode field's own text
// takes it, and not when it ended a wedge reading.
bool enterSaves(const PosKeyScene &scene);
// One key event: pass it on, start a save, or run a shortcut. `runs` says whether a shortcut
// has anything to do on the screen as it is (else the key goes on to the focused control).
PosKeyDecision decide(
    const KeyEvent &event, const PosKeyScene &scene, const std::function<bool(PosShortcut)> &runs);
} // namespace pos_keys

} // namespace korvo
