#pragma once

#include "features/main/data/models/dashboard_models.h"

#include <QDateTime>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
class Connection;
} // namespace korvo::db

namespace korvo {

class DashboardReportSource;
class DashboardSuggestionSource;

// The desktop dashboard's figures, from the local database only: today against yesterday,
// the sales chart, the alerts and the outbox. Each operation is one block on the worker.
class DesktopDashboardService {
public:
    struct Inputs {
        db::AppDatabase *database = nullptr;
        // Looked up at each call: the reports and the purchase suggestions may register late.
        std::function<DashboardReportSource *()> reports;
        std::function<DashboardSuggestionSource *()> suggestions;
        std::function<bool(const QString &code)> hasPermission;
        std::function<QDateTime()> now;
    };
    explicit DesktopDashboardService(Inputs inputs);

    QCoro::Task<TodayKpis> loadTodayKpis();
    // Thirty daily points, oldest first, ending today.
    QCoro::Task<std::vector<DailySalesPoint>> loadSalesLast30Days();
    // Twenty-four hourly points, oldest first, ending with the current hour.
    QCoro::Task<std::vector<DailySalesPoint>> loadSalesLast24Hours();
    QCoro::Task<AlertsSummary> loadAlerts();
    QCoro::Task<SyncCenterInfo> loadSyncInfo();

    // Products that run out within three days at last week's pace, fewest days first.
    static std::vector<StockoutForecastItem> stockoutForecast(db::Connection &c, const QDateTime &now);
    // The statements as the benchmark runs them bare: the chart's invoices of [?, ?) and the
    // forecast with its four parameters (7, a week ago, 3.0, 10).
    static QString chartSql();
    static QString stockoutSql();

private:
    QCoro::Task<std::vector<DailySalesPoint>> loadBuckets(bool hourly);
    QCoro::Task<std::optional<int>> purchaseSuggestionCount();

    Inputs m_in;
};

} // namespace korvo
