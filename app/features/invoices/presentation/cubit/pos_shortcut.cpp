#include "features/invoices/presentation/cubit/pos_shortcut.h"

#include "core/keyboard/key_dispatcher.h"

namespace korvo::pos_shortcut {

namespace {

struct PosShortcutRow {
    PosShortcut shortcut;
    const char16_t *keys;
    const char16_t *labelKey;
};

// One row per member, in declaration order.
constexpr std::array<PosShortcutRow, kCount> kPosShortcutRows { {
    { PosShortcut::create, u"\u21B5", u"pos_shortcut_create" },
    { PosShortcut::createAndPrint, u"Ctrl+P", u"pos_shortcut_create_print" },
    { PosShortcut::barcode, u"F2", u"pos_shortcut_barcode" },
    { PosShortcut::search, u"F3", u"pos_shortcut_search" },
    { PosShortcut::party, u"F4", u"pos_shortcut_party" },
    { PosShortcut::payCash, u"F5", u"pos_shortcut_pay_cash" },
    { PosShortcut::payDeferred, u"F6", u"pos_shortcut_pay_deferred" },
    { PosShortcut::payCard, u"F7", u"pos_shortcut_pay_card" },
    { PosShortcut::payBank, u"F8", u"pos_shortcut_pay_bank" },
    { PosShortcut::discount, u"F9", u"pos_shortcut_discount" },
    { PosShortcut::customAmount, u"F11", u"pos_shortcut_custom_amount" },
    { PosShortcut::newProduct, u"Ctrl+N", u"pos_shortcut_new_product" },
    { PosShortcut::holdCart, u"Ctrl+H", u"pos_shortcut_hold_cart" },
    { PosShortcut::heldCarts, u"Ctrl+L", u"pos_shortcut_held_carts" },
    { PosShortcut::increaseLast, u"+", u"pos_shortcut_increase_last" },
    { PosShortcut::decreaseLast, u"\u2212", u"pos_shortcut_decrease_last" },
    { PosShortcut::clearCart, u"Ctrl+Del", u"pos_shortcut_clear_cart" },
    { PosShortcut::openDrawer, u"Ctrl+D", u"pos_shortcut_open_drawer" },
    { PosShortcut::calculator, u"Ctrl+K", u"pos_shortcut_calculator" },
    { PosShortcut::splitPayment, u"Ctrl+T", u"pos_shortcut_split_payment" },
    { PosShortcut::loyalty, u"Ctrl+M", u"pos_shortcut_loyalty" },
    { PosShortcut::help, u"F12", u"pos_shortcut_help" },
} };

const PosShortcutRow &rowOf(PosShortcut shortcut)
{
    return kPosShortcutRows[std::size_t(shortcut)];
}

std::optional<PosShortcut> controlLetter(PhysicalKey key)
{
    switch (key) {
    case PhysicalKey::keyP:
        return PosShortcut::createAndPrint;
    case PhysicalKey::keyN:
        return PosShortcut::newProduct;
    case PhysicalKey::keyD:
        return PosShortcut::openDrawer;
    case PhysicalKey::keyH:
        return PosShortcut::holdCart;
    case PhysicalKey::keyL:
        return PosShortcut::heldCarts;
    case PhysicalKey::keyK:
        return PosShortcut::calculator;
    case PhysicalKey::keyT:
        return PosShortcut::splitPayment;
    case PhysicalKey::keyM:
        return PosShortcut::loyalty;
    default:
        return std::nullopt;
    }
}

// A key whose position the platform did not report (synthetic events) falls back to its
// Latin letter, so such a key is not simply lost.
PhysicalKey letterPosition(const KeyEvent &event)
{
    if (event.physical != PhysicalKey::unidentified) {
        return event.physical;
    }
    switch (event.logicalKey) {
    case Qt::Key_P:
        return PhysicalKey::keyP;
    case Qt::Key_N:
        return PhysicalKey::keyN;
    case Qt::Key_D:
        return PhysicalKey::keyD;
    case Qt::Key_H:
        return PhysicalKey::keyH;
    case Qt::Key_L:
        return PhysicalKey::keyL;
    case Qt::Key_K:
        return PhysicalKey::keyK;
    case Qt::Key_T:
        return PhysicalKey::keyT;
    case Qt::Key_M:
        return PhysicalKey::keyM;
    default:
        return PhysicalKey::unidentified;
    }
}

} // namespace

const std::array<PosShortcut, kCount> &all()
{
    static const std::array<PosShortcut, kCount> members = [] {
        std::array<PosShortcut, kCount> out {};
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] = kPosShortcutRows[i].shortcut;
        }
        return out;
    }();
    return members;
}

QString keys(PosShortcut shortcut)
{
    return QString::fromUtf16(rowOf(shortcut).keys);
}

QString labelKey(PosShortcut shortcut)
{
    return QString::fromUtf16(rowOf(shortcut).labelKey);
}

bool worksWhileTyping(PosShortcut shortcut)
{
    return shortcut != PosShortcut::increaseLast && shortcut != PosShortcut::decreaseLast;
}

std::optional<PosShortcut> quantityNudge(const KeyEvent &event)
{
    const int key = event.logicalKey;
    if (key == Qt::Key_Plus || key == Qt::Key_Equal || event.text == u"+" || event.text == u"=") {
        return PosShortcut::increaseLast;
    }
    if (key == Qt::Key_Minus || event.text == u"-") {
        return PosShortcut::decreaseLast;
    }
    return std::nullopt;
}

std::optional<PosShortcut> functionKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_F2:
        return PosShortcut::barcode;
    case Qt::Key_F3:
        return PosShortcut::search;
    case Qt::Key_F4:
        return PosShortcut::party;
    case Qt::Key_F5:
        return PosShortcut::payCash;
    case Qt::Key_F6:
        return PosShortcut::payDeferred;
    case Qt::Key_F7:
        return PosShortcut::payCard;
    case Qt::Key_F8:
        return PosShortcut::payBank;
    case Qt::Key_F9:
        return PosShortcut::discount;
    case Qt::Key_F11:
        return PosShortcut::customAmount;
    case Qt::Key_F12:
        return PosShortcut::help;
    default:
        return std::nullopt;
    }
}

std::optional<PosShortcut> match(const KeyEvent &event)
{
    // Shift is never looked at: Shift+F2 is F2 and Shift+"=" types "+".
    if (event.modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        if (event.logicalKey == Qt::Key_Delete) {
            return PosShortcut::clearCart;
        }
        return controlLetter(letterPosition(event));
    }
    if (event.modifiers & Qt::AltModifier) {
        return std::nullopt;
    }
    if (const std::optional<PosShortcut> nudge = quantityNudge(event)) {
        return nudge;
    }
    return functionKey(event.logicalKey);
}

QString withKeyHint(const QString &text, PosShortcut shortcut)
{
    return text + QStringLiteral(" (") + keys(shortcut) + QLatin1Char(')');
}

} // namespace korvo::pos_shortcut
