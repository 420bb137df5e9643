#pragma once

#include "features/main/data/models/dashboard_models.h"

#include <QDateTime>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::db {
class AppDatabase;
}

namespace korvo {

class DashboardSuggestionSource;

// The counts under the shortcut tiles. One block on the worker reads them all; a failing
// count fails the load, except the purchase suggestions, which give nothing to show instead.
class DashboardStatsService {
public:
    struct Inputs {
        db::AppDatabase *database = nullptr;
        std::function<bool()> hideInactiveCustomers;
        std::function<bool(const QString &code)> hasPermission;
        std::function<DashboardSuggestionSource *()> suggestions;
        std::function<QDateTime()> now;
    };
    explicit DashboardStatsService(Inputs inputs);

    QCoro::Task<DashboardStats> loadAll();

private:
    QCoro::Task<DashboardStatCount> purchaseSuggestions();

    Inputs m_in;
};

// The five latest invoices of any kind, with their party and their author.
class DashboardRecentInvoicesService {
public:
    explicit DashboardRecentInvoicesService(db::AppDatabase &database);

    QCoro::Task<std::vector<RecentInvoiceItem>> loadRecent();
    // Its one statement, as the benchmark runs it bare.
    static QString recentSql();

private:
    db::AppDatabase &m_database;
};

} // namespace korvo
