#include "core/sync/sync_mode_store.h"

#include "core/settings/preference_store.h"

#include <QDebug>
#include <QPointer>

namespace korvo::sync {

const QString SyncModeStore::kKey = QStringLiteral("company_sync_mode");

SyncModeStore::SyncModeStore(PreferenceStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_mode(syncModeFromText(store.getString(kKey)))
{
}

QCoro::Task<void> SyncModeStore::setMode(SyncMode mode)
{
    if (mode == m_mode.load()) {
        co_return;
    }
    m_mode.store(mode);
    QPointer<SyncModeStore> self(this);
    auto write = m_store.write(kKey, syncModeText(mode));
    const bool stored = co_await std::move(write);
    if (!self) {
        co_return;
    }
    if (!stored) {
        // Memory holds the new mode already; only a restart would lose it.
        qWarning().noquote() << "SyncModeStore: the sync mode could not be saved";
    }
    Q_EMIT modeChanged(mode);
}

} // namespace korvo::sync
