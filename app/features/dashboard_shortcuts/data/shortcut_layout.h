#pragma once

#include "features/dashboard_shortcuts/data/shortcut_catalog.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>

namespace korvo {
class PreferenceStore;
}

namespace korvo::shortcuts {

// One user's arrangement of one surface. `ids` may hold ids the user cannot see now or that the
// catalogue no longer knows; both keep their places. `seen` is every catalogue id that existed
// when the layout was written, so later additions can be offered as new.
struct ShortcutLayout {
    QStringList ids;
    std::set<QString> seen;

    // None for an empty or unreadable text, a non-object or an "ids" that is not a list.
    // Elements that are not texts are dropped, and repeats after the first.
    static std::optional<ShortcutLayout> decode(const std::optional<QString> &text);
    // {"v":1,"ids":[...],"seen":[...]} with "seen" sorted, so equal layouts give equal texts.
    QString encode() const;

    bool operator==(const ShortcutLayout &) const = default;
};

// Puts the ids of `newOrder` into the slots of `full` that hold them, in the new order; every
// other id keeps its slot, so hidden entries stay where they were.
QStringList mergeVisibleOrder(const QStringList &full, const QStringList &newOrder);

// The saved layouts, one per surface and signed-in user. The key follows "loggedInUserId" at
// each call, so a user switch takes effect at once.
class ShortcutLayoutStore {
public:
    static const QString kUserIdKey; // "loggedInUserId"

    explicit ShortcutLayoutStore(PreferenceStore &store);

    QString keyFor(ShortcutSurface surface) const;
    std::optional<ShortcutLayout> load(ShortcutSurface surface = ShortcutSurface::home) const;
    QCoro::Task<bool> save(ShortcutLayout layout, ShortcutSurface surface);
    QCoro::Task<bool> reset(ShortcutSurface surface);

private:
    PreferenceStore &m_store;
};

} // namespace korvo::shortcuts
