#pragma once

#include <QString>
#include <array>
#include <optional>

namespace korvo {

struct KeyEvent;

// The point of sale's keyboard shortcuts, in the order the shortcuts dialog lists them.
enum class PosShortcut {
    create,
    createAndPrint,
    barcode,
    search,
    party,
    payCash,
    payDeferred,
    payCard,
    payBank,
    discount,
    customAmount,
    newProduct,
    holdCart,
    heldCarts,
    increaseLast,
    decreaseLast,
    clearCart,
    openDrawer,
    calculator,
    splitPayment,
    loyalty,
    help,
};

namespace pos_shortcut {

inline constexpr int kCount = 22;
const std::array<PosShortcut, kCount> &all();

// The key label shown in badges and tooltips ("Ctrl+P", "F2").
QString keys(PosShortcut shortcut);
// The translation key of the shortcut's name.
QString labelKey(PosShortcut shortcut);
// The quantity nudges give way to typing; every other shortcut works in a text field too.
bool worksWhileTyping(PosShortcut shortcut);

// The shortcut one key-down triggers. Letters go by the key's position (the US letter), so
// every keyboard layout uses the same keys; Delete, function and nudge keys by what they type.
// Enter is the screen's own and never matches here.
std::optional<PosShortcut> match(const KeyEvent &event);
// "+"/"=" raise the newest line, "-" lowers it, numpad included.
std::optional<PosShortcut> quantityNudge(const KeyEvent &event);
std::optional<PosShortcut> functionKey(int qtKey);

// A tooltip that names its key: "Calculator (Ctrl+K)".
QString withKeyHint(const QString &text, PosShortcut shortcut);

} // namespace pos_shortcut
} // namespace korvo
