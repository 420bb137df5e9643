#include "features/invoices/presentation/cubit/desktop_pos_keys.h"

#include "core/keyboard/key_dispatcher.h"

namespace korvo::pos_keys {

bool isTypingElsewhere(const PosKeyScene &scene)
{
    if (scene.cartEditing) {
        return true;
    }
    switch (scene.focus) {
    case PosFocus::none:
    case PosFocus::barcodeEmpty:
    case PosFocus::other:
        return false;
    case PosFocus::barcodeWithText:
    case PosFocus::textEditor:
        return true;
    }
    return false;
}

bool enterSaves(const PosKeyScene &scene)
{
    if (scene.searchResultsOpen || scene.cartEditing) {
        return false;
    }
    if (scene.focus == PosFocus::barcodeWithText) {
        return false;
    }
    return !(scene.sinceLastScan && *scene.sinceLastScan < kPosScanEnterWindow);
}

PosKeyDecision decide(
    const KeyEvent &event, const PosKeyScene &scene, const std::function<bool(PosShortcut)> &runs)
{
    PosKeyDecision pass;
    // Releases and held-key repeats do nothing: each step needs its own press.
    if (!event.isDown() || !scene.current) {
        return pass;
    }
    if (event.logicalKey == Qt::Key_Return || event.logicalKey == Qt::Key_Enter) {
        if (!enterSaves(scene)) {
            return pass;
        }
        PosKeyDecision save;
        save.kind = PosKeyDecision::Kind::save;
        save.shortcut = PosShortcut::create;
        return save;
    }
    const std::optional<PosShortcut> shortcut = pos_shortcut::match(event);
    if (!shortcut) {
        return pass;
    }
    if (!pos_shortcut::worksWhileTyping(*shortcut) && (isTypingElsewhere(scene) || scene.hidCollecting)) {
        return pass;
    }
    if (runs && !runs(*shortcut)) {
        return pass;
    }
    PosKeyDecision run;
    run.kind = PosKeyDecision::Kind::run;
    run.shortcut = shortcut;
    run.consumed = true;
    return run;
}

} // namespace korvo::pos_keys
