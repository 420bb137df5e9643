#pragma once

#include "core/sync/sync_mode.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <qcoro/qcorotask.h>

namespace korvo {
class PreferenceStore;
} // namespace korvo

namespace korvo::sync {

// The company's sync mode as the device keeps it. The mode is read from any thread (the
// database worker asks for the strategy inside its writes); it is changed on the UI thread.
class SyncModeStore : public QObject {
    Q_OBJECT

public:
    static const QString kKey; // "company_sync_mode"

    // Reads the stored mode once; `store` must outlive this object.
    explicit SyncModeStore(PreferenceStore &store, QObject *parent = nullptr);

    SyncMode mode() const { return m_mode.load(); }

    // Stores a different mode and tells the listeners once the write is done; the same mode
    // writes nothing and tells nobody.
    QCoro::Task<void> setMode(SyncMode mode);

Q_SIGNALS:
    void modeChanged(korvo::sync::SyncMode mode);

private:
    PreferenceStore &m_store;
    std::atomic<SyncMode> m_mode;
};

} // namespace korvo::sync
