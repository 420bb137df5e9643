#pragma once

#include "features/main/data/models/dashboard_models.h"

#include <QObject>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

class DesktopDashboardService;

// The desktop dashboard's own figures in four sections, each loaded, failing and retried on
// its own. A failing section keeps its last data beside its error.
struct DesktopDashboardState {
    SectionStatus kpiStatus = SectionStatus::initial;
    std::optional<TodayKpis> kpis;
    std::optional<QString> kpiError;
    SectionStatus alertsStatus = SectionStatus::initial;
    std::optional<AlertsSummary> alerts;
    std::optional<QString> alertsError;
    SectionStatus chartStatus = SectionStatus::initial;
    std::vector<DailySalesPoint> chartPoints;
    std::optional<QString> chartError;
    ChartPeriod chartPeriod = ChartPeriod::days7;
    SectionStatus syncStatus = SectionStatus::initial;
    std::optional<SyncCenterInfo> syncInfo;
    std::optional<QString> syncError;

    bool operator==(const DesktopDashboardState &) const = default;
};

class DesktopDashboardCubit : public QObject {
    Q_OBJECT
public:
    struct Inputs {
        DesktopDashboardService *service = nullptr;
        db::AppDatabase *database = nullptr;
        // "dashboard.view_summary": today's figures and the chart.
        std::function<bool()> seesHomeSummary;
        std::function<bool()> isOnline;
        // Sends the outbox now.
        std::function<QCoro::Task<void>()> drainQueue;
    };

    explicit DesktopDashboardCubit(Inputs inputs, QObject *parent = nullptr);
    ~DesktopDashboardCubit() override;

    const DesktopDashboardState &state() const { return m_state; }
    void close();
    bool isClosed() const { return m_closed; }

    // Every section at once; today's figures and the chart only for a user who sees them.
    QCoro::Task<void> loadAll(bool silent = false);
    QCoro::Task<void> loadKpis(bool silent = false);
    QCoro::Task<void> loadAlerts(bool silent = false);
    QCoro::Task<void> loadChart(bool silent = false);
    QCoro::Task<void> loadSyncInfo(bool silent = false);
    // The seven-day view is cut from the thirty days, so only a switch to or from hours reloads.
    QCoro::Task<void> setChartPeriod(ChartPeriod period);
    // Puts failed outbox rows back in the queue and sends it; the figures are read again even
    // when that fails, and the failure is then raised.
    QCoro::Task<void> syncNow();

Q_SIGNALS:
    void stateChanged(const korvo::DesktopDashboardState &state);

private:
    void emitState(DesktopDashboardState state);
    template <typename T, typename Apply, typename Fail>
    QCoro::Task<void> loadSection(QCoro::Task<T> work, Apply apply, Fail fail);

    Inputs m_in;
    DesktopDashboardState m_state;
    std::shared_ptr<QObject> m_pendingWatch;
    bool m_closed = false;
};

} // namespace korvo
