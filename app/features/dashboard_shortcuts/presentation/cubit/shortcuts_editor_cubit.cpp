#include "features/dashboard_shortcuts/presentation/cubit/shortcuts_editor_cubit.h"

#include "core/utils/detached_task.h"
#include "features/dashboard_shortcuts/data/shortcut_layout.h"

#include <QDebug>
#include <algorithm>

namespace korvo::shortcuts {

namespace {
namespace shortcuts_editor_cubit_cpp {

QCoro::Task<void> saveQuietly(ShortcutLayoutStore &store, ShortcutLayout layout, ShortcutSurface surface)
{
    auto task = store.save(std::move(layout), surface);
    if (!co_await std::move(task)) {
        qDebug() << "ShortcutsEditorCubit: saving the shortcut layout did not reach storage";
    }
}

} // namespace shortcuts_editor_cubit_cpp
} // namespace

ShortcutsEditorCubit::ShortcutsEditorCubit(
    ShortcutLayoutStore &store, const ShortcutCatalog &catalog, ShortcutSurface surface, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_catalog(catalog)
    , m_surface(surface)
{
}

void ShortcutsEditorCubit::emitState(ShortcutsEditorState state)
{
    if (m_closed) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void ShortcutsEditorCubit::load()
{
    if (m_closed) {
        return;
    }
    const std::optional<ShortcutLayout> saved = m_store.load(m_surface);
    ShortcutsEditorState next;
    next.loading = false;
    next.availableIds = m_catalog.availableIds();
    if (!saved) {
        next.ids = ShortcutCatalog::defaultsFor(m_surface);
        emitState(std::move(next));
        return;
    }
    for (const QString &id : m_catalog.allIds()) {
        if (!saved->seen.contains(id)) {
            next.freshIds.append(id);
        }
    }
    next.ids = saved->ids;
    next.isCustom = true;
    const bool rewrite = !next.freshIds.isEmpty();
    emitState(std::move(next));
    // New ids stay marked for this screen only: the next opening no longer shows them as new.
    if (rewrite) {
        persist(saved->ids);
    }
}

void ShortcutsEditorCubit::setQuery(const QString &query)
{
    if (m_state.loading) {
        return;
    }
    ShortcutsEditorState next = m_state;
    next.query = query;
    emitState(std::move(next));
}

void ShortcutsEditorCubit::add(const QString &id)
{
    if (m_state.ids.contains(id) || !m_catalog.byId(id)) {
        return;
    }
    QStringList ids = m_state.ids;
    ids.append(id);
    commit(std::move(ids));
}

void ShortcutsEditorCubit::remove(const QString &id)
{
    const qsizetype at = m_state.ids.indexOf(id);
    if (at < 0) {
        return;
    }
    QStringList ids = m_state.ids;
    ids.removeAt(at);
    commit(std::move(ids));
}

void ShortcutsEditorCubit::reorder(int oldIndex, int newIndex)
{
    QStringList shown;
    for (const ShortcutEntry *entry : m_catalog.visible(m_state.ids, m_state.availableIds)) {
        shown.append(entry->id);
    }
    if (oldIndex < 0 || oldIndex >= shown.size()) {
        return;
    }
    const QString moved = shown.takeAt(oldIndex);
    shown.insert(std::clamp<qsizetype>(newIndex, 0, shown.size()), moved);
    commit(mergeVisibleOrder(m_state.ids, shown));
}

void ShortcutsEditorCubit::restoreAt(const QString &id, int index)
{
    if (m_state.ids.contains(id)) {
        return;
    }
    QStringList ids = m_state.ids;
    ids.insert(std::clamp<qsizetype>(index, 0, ids.size()), id);
    commit(std::move(ids));
}

QCoro::Task<void> ShortcutsEditorCubit::resetToDefault()
{
    if (m_closed) {
        co_return;
    }
    ShortcutsEditorState next;
    next.loading = false;
    next.ids = ShortcutCatalog::defaultsFor(m_surface);
    next.availableIds = m_state.availableIds;
    emitState(std::move(next));
    auto task = m_store.reset(m_surface);
    co_await std::move(task);
}

void ShortcutsEditorCubit::commit(QStringList ids)
{
    if (m_closed) {
        return;
    }
    ShortcutsEditorState next = m_state;
    next.ids = ids;
    next.isCustom = true;
    emitState(std::move(next));
    persist(std::move(ids));
}

void ShortcutsEditorCubit::persist(QStringList ids)
{
    ShortcutLayout layout;
    layout.ids = std::move(ids);
    layout.seen = m_catalog.allIds();
    startDetached(shortcuts_editor_cubit_cpp::saveQuietly(m_store, std::move(layout), m_surface),
        QStringLiteral("ShortcutsEditorCubit: save layout"));
}

} // namespace korvo::shortcuts
