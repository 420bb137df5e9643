#pragma once

#include "database/codecs/wire_texts.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace korvo {

// One status per dashboard section, each loaded on its own.
enum class SectionStatus { initial, loading, ready, failure };

enum class ChartPeriod { days30, days7, hours24 };

// Today's figure against yesterday's.
struct KpiComparison {
    double today = 0;
    double yesterday = 0;

    // Change in percent over the size of yesterday's figure, so a loss that shrinks reads as a
    // rise; none when yesterday is 0.
    std::optional<double> changePercent() const;
    bool operator==(const KpiComparison &) const = default;
};

struct TodayKpis {
    KpiComparison netSales;
    KpiComparison netProfit;
    KpiComparison saleInvoices;
    KpiComparison customersAdded;
    // The profit that receipts collected today.
    double collectedToday = 0;

    bool operator==(const TodayKpis &) const = default;
};

struct DailySalesPoint {
    QDateTime time;
    double sales = 0;
    double profit = 0;

    bool operator==(const DailySalesPoint &) const = default;
};

struct StockoutForecastItem {
    QString productName;
    double currentStock = 0;
    double dailyVelocity = 0;

    bool operator==(const StockoutForecastItem &) const = default;
};

struct AlertsSummary {
    std::vector<StockoutForecastItem> stockout;
    int overdueDebtCount = 0;
    int recentReturnCount = 0;
    int lowStockCount = 0;
    QStringList lowStockNames;
    // None while no purchase-suggestion source is registered: nothing to claim.
    std::optional<int> purchaseSuggestionCount;

    bool operator==(const AlertsSummary &) const = default;
};

struct SyncCenterInfo {
    int pendingCount = 0;
    int failedCount = 0;
    std::optional<QDateTime> lastSyncedAt;

    SyncCenterInfo copyWith(int pending) const
    {
        SyncCenterInfo copy = *this;
        copy.pendingCount = pending;
        return copy;
    }
    bool operator==(const SyncCenterInfo &) const = default;
};

// The counters a shortcut tile can show under its title.
enum class DashboardStatKey {
    customers,
    products,
    suppliers,
    expenses,
    reports,
    warehouses,
    receipts,
    cashVaults,
    users,
    purchaseSuggestions,
};

// A count with the translation key of its unit; 0 with no unit means nothing to show. The
// tiles draw it as the design's DashboardMenuStats.
struct DashboardStatCount {
    int count = 0;
    QString unitKey;

    bool operator==(const DashboardStatCount &) const = default;
};

using DashboardStats = std::map<DashboardStatKey, DashboardStatCount>;

struct RecentInvoiceItem {
    QString invoiceId;
    std::optional<db::InvoiceType> type;
    std::optional<QString> partyName;
    double netTotal = 0;
    QString currency;
    QDateTime date;
    QString status;
    std::optional<QString> userName;
    std::optional<QString> paymentType;
    double dueAmount = 0;

    bool isCancelled() const { return status == QLatin1String("cancelled"); }
    bool showsPayment() const;
    // Still owed beyond the half cent that rounding leaves.
    bool owes() const;
    bool operator==(const RecentInvoiceItem &) const = default;
};

// A stored invoice type read leniently: empty or unknown texts give none.
std::optional<db::InvoiceType> parseInvoiceType(const QString &text);

} // namespace korvo

Q_DECLARE_METATYPE(korvo::SectionStatus)
