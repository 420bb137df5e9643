#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
}

namespace korvo::di {
class ServiceRegistry;
}

namespace korvo {

// The period figures the reports compute, as far as the dashboard uses them.
struct DashboardProfitFigures {
    double totalSales = 0;
    double salesReturns = 0;
    // Net of returns.
    double discounts = 0;
    double loyaltyRedemptions = 0;
    double netProfit = 0;

    double netSales() const { return totalSales - salesReturns - discounts - loyaltyRedemptions; }
};

struct DashboardLowStockItem {
    qint64 productId = 0;
    QString productName;
};

// The report queries behind today's figures and the low-stock alert. The reports register
// one; the calls run on the database worker, inside the dashboard's own block.
class DashboardReportSource {
public:
    virtual ~DashboardReportSource() = default;
    // Confirmed sales and sale returns from `from` to `to`, both included.
    virtual DashboardProfitFigures profitFigures(db::AppDatabase &db, QDateTime from, QDateTime to) = 0;
    // The profit collected by receipts over the period.
    virtual double collectedProfit(db::AppDatabase &db, QDateTime from, QDateTime to) = 0;
    // Active products whose stock over all warehouses is below their threshold.
    virtual std::vector<DashboardLowStockItem> lowStockItems(db::AppDatabase &db) = 0;
};

// How many lines the purchase suggestions would propose for the first warehouse the user
// may plan for; none when the user may plan for none. Checks its own permission.
class DashboardSuggestionSource {
public:
    virtual ~DashboardSuggestionSource() = default;
    virtual QCoro::Task<std::optional<int>> suggestionCount() = 0;
};

namespace dashboard_sources {
// The registered source, or null while nobody registers one.
DashboardReportSource *reports(di::ServiceRegistry &registry);
DashboardSuggestionSource *suggestions(di::ServiceRegistry &registry);
// Thrown by a section whose figures need a source nobody registered: the section shows its
// failure, never figures made up as zeros.
[[noreturn]] void throwMissing();
} // namespace dashboard_sources

} // namespace korvo
