#pragma once

#include "features/dashboard_shortcuts/data/shortcut_catalog.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace korvo::shortcuts {

class ShortcutLayoutStore;

struct ShortcutsEditorState {
    // Only before the first load.
    bool loading = true;
    // The arrangement being edited, hidden and unknown ids included.
    QStringList ids;
    // A saved layout exists or a change was made; false while the surface shows its default.
    bool isCustom = false;
    // Catalogue ids new to this user on this surface, marked "new" in the add list.
    QStringList freshIds;
    // What the user may see, taken once at load: a permission change shows next time.
    QStringList availableIds;
    QString query;

    bool operator==(const ShortcutsEditorState &) const = default;
};

// The shortcuts editor of one surface: add, remove, undo, reorder among the shown entries and
// reset. Every change is saved at once; the writes are not awaited and their failures not shown.
class ShortcutsEditorCubit : public QObject {
    Q_OBJECT
public:
    ShortcutsEditorCubit(ShortcutLayoutStore &store, const ShortcutCatalog &catalog, ShortcutSurface surface,
        QObject *parent = nullptr);

    const ShortcutsEditorState &state() const { return m_state; }
    ShortcutSurface surface() const { return m_surface; }

    void load();
    void setQuery(const QString &query);
    // Appends an id the catalogue knows and the arrangement lacks.
    void add(const QString &id);
    void remove(const QString &id);
    // Positions count in the shown entries; the new one is where the row ends up.
    void reorder(int oldIndex, int newIndex);
    // Puts a removed id back at its old slot (clamped), for undo.
    void restoreAt(const QString &id, int index);
    int indexOf(const QString &id) const { return int(m_state.ids.indexOf(id)); }
    QCoro::Task<void> resetToDefault();
    void close() { m_closed = true; }

Q_SIGNALS:
    void stateChanged();

private:
    void emitState(ShortcutsEditorState state);
    void commit(QStringList ids);
    void persist(QStringList ids);

    ShortcutLayoutStore &m_store;
    const ShortcutCatalog &m_catalog;
    ShortcutSurface m_surface;
    ShortcutsEditorState m_state;
    bool m_closed = false;
};

} // namespace korvo::shortcuts
