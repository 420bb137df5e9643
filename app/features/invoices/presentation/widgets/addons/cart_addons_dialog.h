#pragma once

#include "features/invoices/data/models/addon_picks.h"
#include "features/invoices/data/models/cart_item_model.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

class KorvoLabel;
class KorvoModal;
class KorvoTextField;
class ProductAddonChips;

// What the add-ons editor gives back: the line's new add-ons and its trimmed note (none when blank).
struct CartAddonsResult {
    std::vector<CartAddon> addons;
    std::optional<QString> note;
    bool operator==(const CartAddonsResult &) const = default;
};

// The editor's content: the line's name, the offered add-ons with the line's picks, the
// required-group notice and the note.
class CartAddonsEditor : public QWidget {
    Q_OBJECT
public:
    CartAddonsEditor(
        const CartItemModel &line, std::vector<addon_picks::Entry> entries, QWidget *parent = nullptr);
    std::optional<db::ProductAddonGroup> missing() const;
    bool canSave() const { return !missing(); }
    // Add-ons the line carries that are no longer offered are dropped.
    CartAddonsResult result() const;
    ProductAddonChips *chips() const { return m_chips; }
    KorvoTextField *noteField() const { return m_note; }
    KorvoLabel *missingLabel() const { return m_missing; }
    KorvoLabel *noneLabel() const { return m_none; }

Q_SIGNALS:
    void changed();

private:
    void refresh();
    std::vector<addon_picks::Entry> m_entries;
    addon_picks::Picks m_selected;
    ProductAddonChips *m_chips = nullptr;
    KorvoLabel *m_none = nullptr;
    KorvoLabel *m_missing = nullptr;
    KorvoTextField *m_note = nullptr;
};

// Shows the editor for a line over the anchor's window: a bottom sheet below 600 logical pixels,
// a dialog from 600. It finishes with the result when saved, with none when cancelled.
KorvoModal *openCartAddonsEditor(QWidget *anchor, const CartItemModel &line,
    std::vector<addon_picks::Entry> entries, std::function<void(std::optional<CartAddonsResult>)> onDone);

// Stores a line's new add-ons and note; the cart's state holder gives it.
using SaveCartAddons = std::function<QCoro::Task<void>(
    qint64 lineId, std::vector<CartAddon> addons, std::optional<QString> note)>;

// Edits the add-ons and note of a stored product line and saves them; nothing for other lines,
// nothing when cancelled or when the screen that asked is gone before the add-ons are read.
QCoro::Task<void> showCartAddonsDialog(
    QWidget *context, CartItemModel line, db::AppDatabase &database, SaveCartAddons save);

} // namespace korvo
