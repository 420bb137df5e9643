#include "features/main/presentation/cubit/dashboard_auto_refresh.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

namespace korvo {

DashboardAutoRefresh::DashboardAutoRefresh(connectivity::SyncStatus current, QObject *parent)
    : QObject(parent)
    , m_lastSync(current)
{
}

bool DashboardAutoRefresh::counts(const QString &pulledKind)
{
    static const QSet<QString> kinds { QStringLiteral("invoices"), QStringLiteral("receipts"),
        QStringLiteral("expenses"), QStringLiteral("cash_vaults"), QStringLiteral("customers"),
        QStringLiteral("suppliers"), QStringLiteral("products"), QStringLiteral("shifts"),
        QStringLiteral("notifications") };
    return kinds.contains(pulledKind);
}

void DashboardAutoRefresh::syncStatusChanged(connectivity::SyncStatus status)
{
    using connectivity::SyncStatus;
    const bool uploadEnded
        = m_lastSync == SyncStatus::syncing && (status == SyncStatus::idle || status == SyncStatus::failed);
    m_lastSync = status;
    if (uploadEnded && isShown()) {
        schedule();
    }
}

void DashboardAutoRefresh::pulled(const QString &kind)
{
    if (counts(kind) && isShown()) {
        schedule();
    }
}

void DashboardAutoRefresh::setShown(bool shown)
{
    // The first showing is the page's first load, which the shell already made.
    const bool cameBack = m_shown.has_value() && !*m_shown && shown;
    m_shown = shown;
    if (cameBack) {
        schedule();
    }
}

void DashboardAutoRefresh::schedule()
{
    if (m_scheduled) {
        return;
    }
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        Q_EMIT refreshRequested();
    });
}

} // namespace korvo
