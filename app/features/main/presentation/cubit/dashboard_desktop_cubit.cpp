#include "features/main/presentation/cubit/dashboard_desktop_cubit.h"

#include "core/errors/api_error_handler.h"
#include "core/utils/when_all.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "features/main/data/services/dashboard_desktop_service.h"

#include <QPointer>

namespace korvo {

DesktopDashboardCubit::DesktopDashboardCubit(Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_in(std::move(inputs))
{
    if (m_in.database) {
        m_pendingWatch = m_in.database->syncDao().watchPendingCount(this, [this](int count) {
            if (m_state.syncInfo && m_state.syncInfo->pendingCount != count) {
                DesktopDashboardState next = m_state;
                next.syncInfo = m_state.syncInfo->copyWith(count);
                emitState(std::move(next));
            }
        });
    }
}

DesktopDashboardCubit::~DesktopDashboardCubit() = default;

void DesktopDashboardCubit::close()
{
    m_pendingWatch.reset();
    m_closed = true;
}

void DesktopDashboardCubit::emitState(DesktopDashboardState state)
{
    if (m_closed || state == m_state) {
        return;
    }
    m_state = std::move(state);
    Q_EMIT stateChanged(m_state);
}

template <typename T, typename Apply, typename Fail>
QCoro::Task<void> DesktopDashboardCubit::loadSection(QCoro::Task<T> work, Apply apply, Fail fail)
{
    QPointer<DesktopDashboardCubit> self(this);
    try {
        T value = co_await std::move(work);
        if (!self || m_closed) {
            co_return;
        }
        DesktopDashboardState next = m_state;
        apply(next, std::move(value));
        emitState(std::move(next));
    } catch (...) {
        if (!self || m_closed) {
            co_return;
        }
        DesktopDashboardState next = m_state;
        fail(next, ApiErrorHandler::getReadableMessage(std::current_exception()));
        emitState(std::move(next));
    }
}

QCoro::Task<void> DesktopDashboardCubit::loadKpis(bool silent)
{
    if (!silent) {
        DesktopDashboardState next = m_state;
        next.kpiStatus = SectionStatus::loading;
        emitState(std::move(next));
    }
    auto work = m_in.service->loadTodayKpis();
    auto loading = loadSection(
        std::move(work),
        [](DesktopDashboardState &s, TodayKpis kpis) {
            s.kpiStatus = SectionStatus::ready;
            s.kpis = kpis;
            s.kpiError.reset();
        },
        [](DesktopDashboardState &s, QString error) {
            s.kpiStatus = SectionStatus::failure;
            s.kpiError = error;
        });
    co_await std::move(loading);
}

QCoro::Task<void> DesktopDashboardCubit::loadAlerts(bool silent)
{
    if (!silent) {
        DesktopDashboardState next = m_state;
        next.alertsStatus = SectionStatus::loading;
        emitState(std::move(next));
    }
    auto work = m_in.service->loadAlerts();
    auto loading = loadSection(
        std::move(work),
        [](DesktopDashboardState &s, AlertsSummary alerts) {
            s.alertsStatus = SectionStatus::ready;
            s.alerts = std::move(alerts);
            s.alertsError.reset();
        },
        [](DesktopDashboardState &s, QString error) {
            s.alertsStatus = SectionStatus::failure;
            s.alertsError = error;
        });
    co_await std::move(loading);
}

QCoro::Task<void> DesktopDashboardCubit::loadChart(bool silent)
{
    if (!silent) {
        DesktopDashboardState next = m_state;
        next.chartStatus = SectionStatus::loading;
        emitState(std::move(next));
    }
    auto work = m_state.chartPeriod == ChartPeriod::hours24 ? m_in.service->loadSalesLast24Hours()
                                                            : m_in.service->loadSalesLast30Days();
    auto loading = loadSection(
        std::move(work),
        [](DesktopDashboardState &s, std::vector<DailySalesPoint> points) {
            s.chartStatus = SectionStatus::ready;
            s.chartPoints = std::move(points);
            s.chartError.reset();
        },
        [](DesktopDashboardState &s, QString error) {
            s.chartStatus = SectionStatus::failure;
            s.chartError = error;
        });
    co_await std::move(loading);
}

QCoro::Task<void> DesktopDashboardCubit::loadSyncInfo(bool silent)
{
    if (!silent) {
        DesktopDashboardState next = m_state;
        next.syncStatus = SectionStatus::loading;
        emitState(std::move(next));
    }
    auto work = m_in.service->loadSyncInfo();
    auto loading = loadSection(
        std::move(work),
        [](DesktopDashboardState &s, SyncCenterInfo info) {
            s.syncStatus = SectionStatus::ready;
            s.syncInfo = info;
            s.syncError.reset();
        },
        [](DesktopDashboardState &s, QString error) {
            s.syncStatus = SectionStatus::failure;
            s.syncError = error;
        });
    co_await std::move(loading);
}

QCoro::Task<void> DesktopDashboardCubit::loadAll(bool silent)
{
    std::vector<QCoro::Task<void>> loads;
    if (m_in.seesHomeSummary && m_in.seesHomeSummary()) {
        loads.push_back(loadKpis(silent));
        loads.push_back(loadChart(silent));
    }
    loads.push_back(loadAlerts(silent));
    loads.push_back(loadSyncInfo(silent));
    for (QCoro::Task<void> &load : loads) {
        co_await std::move(load);
    }
}

QCoro::Task<void> DesktopDashboardCubit::setChartPeriod(ChartPeriod period)
{
    if (period == m_state.chartPeriod) {
        co_return;
    }
    const bool reload = period == ChartPeriod::hours24 || m_state.chartPeriod == ChartPeriod::hours24;
    DesktopDashboardState next = m_state;
    next.chartPeriod = period;
    emitState(std::move(next));
    if (reload) {
        auto loading = loadChart();
        co_await std::move(loading);
    }
}

QCoro::Task<void> DesktopDashboardCubit::syncNow()
{
    if (m_in.isOnline && !m_in.isOnline()) {
        co_return;
    }
    QPointer<DesktopDashboardCubit> self(this);
    std::exception_ptr failure;
    try {
        db::AppDatabase *database = m_in.database;
        auto resetting = database->run([database](db::Connection &) {
            db::SyncDao &dao = database->syncDao();
            for (const db::PendingSync &row : dao.getFailed()) {
                dao.updateStatus(row.id, QStringLiteral("pending"));
            }
        });
        co_await std::move(resetting);
        if (m_in.drainQueue) {
            auto draining = m_in.drainQueue();
            co_await std::move(draining);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_closed) {
        co_return;
    }
    auto loading = loadSyncInfo();
    co_await std::move(loading);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace korvo
