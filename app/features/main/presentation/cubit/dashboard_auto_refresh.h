#pragma once

#include "core/connectivity/sync_pass_services.h"

#include <QObject>
#include <QString>
#include <optional>

namespace korvo {

// When the desktop dashboard refreshes itself quietly: on becoming shown again (not on its
// first showing), at the end of an upload (syncing to idle or failed) while shown, and when a
// pull brings a kind of record it counts while shown. Triggers of one turn of the event loop
// give one refresh.
class DashboardAutoRefresh : public QObject {
    Q_OBJECT
public:
    explicit DashboardAutoRefresh(connectivity::SyncStatus current, QObject *parent = nullptr);

    // The kinds of pulled records whose arrival changes a dashboard figure.
    static bool counts(const QString &pulledKind);

    void syncStatusChanged(connectivity::SyncStatus status);
    void pulled(const QString &kind);
    // Whether the dashboard is on screen: its tab shown and nothing covering it.
    void setShown(bool shown);
    bool isShown() const { return m_shown.value_or(false); }

Q_SIGNALS:
    void refreshRequested();

private:
    void schedule();

    connectivity::SyncStatus m_lastSync;
    std::optional<bool> m_shown;
    bool m_scheduled = false;
};

} // namespace korvo
