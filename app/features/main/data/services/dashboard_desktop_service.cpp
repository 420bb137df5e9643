#include "features/main/data/services/dashboard_desktop_service.h"

#include "database/all_daos.h"
#include "database/app_database.h"
#include "database/layer/field_codec.h"
#include "features/invoices/data/services/vault_fx.h"
#include "features/main/data/services/dashboard_day_balance.h"
#include "features/main/data/services/dashboard_sources.h"

#include <QDebug>
#include <algorithm>

namespace korvo {

namespace {
namespace dashboard_desktop_service_detail {

db::SqlValue at(const QDateTime &moment)
{
    return db::FieldCodec<QDateTime>::toSql(moment);
}

double countOf(db::Connection &c, const QString &sql, const std::vector<db::SqlValue> &args)
{
    return db::FieldCodec<double>::fromSql(c.scalar(sql, args));
}

// Sale invoices confirmed in [from, to).
double saleInvoices(db::Connection &c, const QDateTime &from, const QDateTime &to)
{
    return countOf(c,
        QStringLiteral("SELECT COUNT(*) FROM invoices WHERE invoice_type = 'sale' AND status = 'confirmed' "
                       "AND invoice_date >= ? AND invoice_date < ?"),
        { at(from), at(to) });
}

double newCustomers(db::Connection &c, const QDateTime &from, const QDateTime &to)
{
    return countOf(c,
        QStringLiteral("SELECT COUNT(*) AS total FROM customers WHERE created_at >= ? AND created_at < ?"),
        { at(from), at(to) });
}

// The invoice's total less its discounts, in the base currency when it carries a rate.
double baseNetSales(const db::ResultRow &row)
{
    const double net = db::FieldCodec<double>::fromSql(row.value(QStringLiteral("total_amount")))
        - db::FieldCodec<double>::fromSql(row.value(QStringLiteral("discount")))
        - db::FieldCodec<double>::fromSql(row.value(QStringLiteral("loyalty_discount")));
    const db::SqlValue rate = row.value(QStringLiteral("exchange_rate"));
    if (db::isNull(rate)) {
        return net;
    }
    return VaultFx::round(net * db::FieldCodec<double>::fromSql(rate));
}

} // namespace dashboard_desktop_service_detail
} // namespace

DesktopDashboardService::DesktopDashboardService(Inputs inputs)
    : m_in(std::move(inputs))
{
}

QCoro::Task<TodayKpis> DesktopDashboardService::loadTodayKpis()
{
    namespace detail = dashboard_desktop_service_detail;
    DashboardReportSource *reports = m_in.reports ? m_in.reports() : nullptr;
    if (!reports) {
        dashboard_sources::throwMissing();
    }
    const dashboard_day::DayWindow today = dashboard_day::dayOf(m_in.now());
    const QDateTime yesterday = today.start.date().addDays(-1).startOfDay();
    db::AppDatabase *database = m_in.database;
    auto reading = database->run([database, reports, today, yesterday](db::Connection &c) {
        // The reports take both ends included: the day's last stored second.
        const DashboardProfitFigures now
            = reports->profitFigures(*database, today.start, today.next.addSecs(-1));
        const DashboardProfitFigures before
            = reports->profitFigures(*database, yesterday, today.start.addSecs(-1));
        TodayKpis kpis;
        kpis.netSales = { now.netSales(), before.netSales() };
        kpis.netProfit = { now.netProfit, before.netProfit };
        kpis.saleInvoices = { detail::saleInvoices(c, today.start, today.next),
            detail::saleInvoices(c, yesterday, today.start) };
        kpis.customersAdded = { detail::newCustomers(c, today.start, today.next),
            detail::newCustomers(c, yesterday, today.start) };
        kpis.collectedToday = reports->collectedProfit(*database, today.start, today.next.addSecs(-1));
        return kpis;
    });
    co_return co_await std::move(reading);
}

QCoro::Task<std::vector<DailySalesPoint>> DesktopDashboardService::loadSalesLast30Days()
{
    auto loading = loadBuckets(false);
    co_return co_await std::move(loading);
}

QCoro::Task<std::vector<DailySalesPoint>> DesktopDashboardService::loadSalesLast24Hours()
{
    auto loading = loadBuckets(true);
    co_return co_await std::move(loading);
}

QCoro::Task<std::vector<DailySalesPoint>> DesktopDashboardService::loadBuckets(bool hourly)
{
    namespace detail = dashboard_desktop_service_detail;
    const QDateTime now = m_in.now();
    std::vector<QDateTime> starts;
    if (hourly) {
        // Hours as the clock shows them; a daylight-saving change repeats or skips one.
        const QDateTime current = dashboard_day::hourStart(now);
        for (int i = 23; i >= 0; --i) {
            starts.push_back(current.addSecs(-3600LL * i));
        }
        starts.push_back(current.addSecs(3600));
    } else {
        const QDate today = now.toLocalTime().date();
        for (int i = 29; i >= -1; --i) {
            starts.push_back(today.addDays(-i).startOfDay());
        }
    }
    auto reading = m_in.database->run([starts](db::Connection &c) {
        const auto rows = c.select(chartSql(), { detail::at(starts.front()), detail::at(starts.back()) });
        // The buckets' starts are local midnights (or hours), so a stored second falls in the
        // bucket whose start is the last one not after it; no date arithmetic per invoice.
        std::vector<qint64> bounds;
        std::vector<DailySalesPoint> points;
        for (size_t i = 0; i < starts.size(); ++i) {
            bounds.push_back(db::FieldCodec<QDateTime>::seconds(starts[i]));
            if (i + 1 < starts.size()) {
                points.push_back(DailySalesPoint { starts[i], 0, 0 });
            }
        }
        for (const db::ResultRow &row : rows) {
            const qint64 at = row.intValue(QStringLiteral("invoice_date"));
            const auto next = std::upper_bound(bounds.begin(), bounds.end(), at);
            if (next == bounds.begin() || next == bounds.end()) {
                continue;
            }
            const double sign
                = row.textValue(QStringLiteral("invoice_type")) == QLatin1String("return_sale") ? -1 : 1;
            DailySalesPoint &p = points[size_t(next - bounds.begin()) - 1];
            p.sales += sign * detail::baseNetSales(row);
            p.profit += sign * db::FieldCodec<double>::fromSql(row.value(QStringLiteral("total_profit")));
        }
        return points;
    });
    co_return co_await std::move(reading);
}

QString DesktopDashboardService::chartSql()
{
    return QStringLiteral(
        "SELECT invoice_type, invoice_date, total_amount, discount, loyalty_discount, "
        "exchange_rate, total_profit FROM invoices WHERE status = 'confirmed' "
        "AND invoice_type IN ('sale', 'return_sale') AND invoice_date >= ? AND invoice_date < ?");
}

// The week's invoices lead (by their date index) and their lines follow; led by the lines, the
// statement would visit every line ever sold.
QString DesktopDashboardService::stockoutSql()
{
    return QStringLiteral(R"(
SELECT p.name AS product_name,
       COALESCE((SELECT SUM(ps.quantity) FROM product_stocks ps WHERE ps.product_id = p.id), 0) AS current_stock,
       s.sold * 1.0 / ? AS daily_velocity
FROM (SELECT ii.product_id AS product_id,
             SUM(COALESCE(ii.quantity, 0) * CASE WHEN ii.unit_id IS NULL THEN 1 ELSE COALESCE(
                 (SELECT pu.conversion_factor FROM product_units pu
                  WHERE pu.product_id = ii.product_id AND pu.unit_id = ii.unit_id LIMIT 1), 1) END) AS sold
      FROM invoices i CROSS JOIN invoice_items ii ON ii.invoice_id = i.id
      WHERE i.invoice_type = 'sale' AND i.status = 'confirmed' AND i.invoice_date >= ?
      GROUP BY ii.product_id) s
JOIN products p ON p.id = s.product_id AND p.is_active = 1
WHERE daily_velocity > 0 AND current_stock / daily_velocity < ?
ORDER BY current_stock / daily_velocity ASC, p.id ASC
LIMIT ?)");
}

std::vector<StockoutForecastItem> DesktopDashboardService::stockoutForecast(
    db::Connection &c, const QDateTime &now)
{
    namespace detail = dashboard_desktop_service_detail;
    const auto rows = c.select(stockoutSql(), { qint64(7), detail::at(now.addDays(-7)), 3.0, qint64(10) });
    std::vector<StockoutForecastItem> items;
    for (const db::ResultRow &row : rows) {
        items.push_back(StockoutForecastItem { row.textValue(QStringLiteral("product_name")),
            db::FieldCodec<double>::fromSql(row.value(QStringLiteral("current_stock"))),
            db::FieldCodec<double>::fromSql(row.value(QStringLiteral("daily_velocity"))) });
    }
    return items;
}

QCoro::Task<std::optional<int>> DesktopDashboardService::purchaseSuggestionCount()
{
    if (!m_in.hasPermission || !m_in.hasPermission(QStringLiteral("inventory.purchase_suggestions"))) {
        co_return 0;
    }
    DashboardSuggestionSource *source = m_in.suggestions ? m_in.suggestions() : nullptr;
    if (!source) {
        co_return std::nullopt;
    }
    try {
        auto counting = source->suggestionCount();
        const std::optional<int> count = co_await std::move(counting);
        co_return count.value_or(0);
    } catch (const std::exception &error) {
        qDebug() << "DesktopDashboardService: purchase suggestions failed:" << error.what();
        co_return 0;
    }
}

QCoro::Task<AlertsSummary> DesktopDashboardService::loadAlerts()
{
    namespace detail = dashboard_desktop_service_detail;
    DashboardReportSource *reports = m_in.reports ? m_in.reports() : nullptr;
    if (!reports) {
        dashboard_sources::throwMissing();
    }
    const QDateTime now = m_in.now();
    db::AppDatabase *database = m_in.database;
    auto reading = database->run([database, reports, now](db::Connection &c) {
        AlertsSummary alerts;
        alerts.stockout = stockoutForecast(c, now);
        alerts.overdueDebtCount = int(detail::countOf(
            c, QStringLiteral("SELECT COUNT(*) FROM customers WHERE balance > 0 AND is_active = 1"), {}));
        alerts.recentReturnCount = int(detail::countOf(c,
            QStringLiteral("SELECT COUNT(*) FROM invoices WHERE invoice_type = 'return_sale' "
                           "AND status = 'confirmed' AND invoice_date >= ?"),
            { detail::at(now.addDays(-7)) }));
        const std::vector<DashboardLowStockItem> low = reports->lowStockItems(*database);
        alerts.lowStockCount = int(low.size());
        for (size_t i = 0; i < low.size() && i < 5; ++i) {
            alerts.lowStockNames.append(low[i].productName);
        }
        return alerts;
    });
    AlertsSummary alerts = co_await std::move(reading);
    auto counting = purchaseSuggestionCount();
    alerts.purchaseSuggestionCount = co_await std::move(counting);
    co_return alerts;
}

QCoro::Task<SyncCenterInfo> DesktopDashboardService::loadSyncInfo()
{
    db::AppDatabase *database = m_in.database;
    auto reading = database->run([database](db::Connection &) {
        db::SyncDao &dao = database->syncDao();
        SyncCenterInfo info;
        info.pendingCount = int(dao.getPending().size());
        info.failedCount = int(dao.getFailed().size());
        info.lastSyncedAt = dao.getLastSyncedAny();
        return info;
    });
    co_return co_await std::move(reading);
}

} // namespace korvo
