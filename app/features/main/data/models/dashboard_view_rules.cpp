#include "features/main/data/models/dashboard_view_rules.h"

#include "core/formatting/currency_formatter.h"
#include "core/utils/number_text.h"
#include "features/main/data/services/desktop_tabs.h"

#include <cmath>

namespace korvo::dashboard_rules {

RelativeTime relativeTime(const QDateTime &date, const QDateTime &now)
{
    if (!date.isValid()) {
        return {};
    }
    const qint64 seconds = date.secsTo(now);
    if (seconds < 60) {
        return { QStringLiteral("just_now"), std::nullopt };
    }
    if (seconds / 60 < 60) {
        return { QStringLiteral("since_minutes"), seconds / 60 };
    }
    const qint64 days = date.toLocalTime().date().daysTo(now.toLocalTime().date());
    if (days <= 0) {
        return { QStringLiteral("since_hours"), seconds / 3600 };
    }
    if (days == 1) {
        return { QStringLiteral("yesterday"), std::nullopt };
    }
    return { QStringLiteral("days_ago"), days };
}

QString shortNumber(double value)
{
    if (value >= 1000000) {
        return number_text::fixed(value / 1000000, 1) + u'M';
    }
    if (value >= 1000) {
        return number_text::fixed(value / 1000, 1) + u'K';
    }
    return number_text::fixed(value, 0);
}

std::optional<double> targetAmountFrom(const QString &text)
{
    const std::optional<double> value
        = number_text::parseReal(text.trimmed(), number_text::DecimalMarks::pointOnly);
    if (!value || *value <= 0) {
        return std::nullopt;
    }
    return value;
}

QString initialTargetText(double goal)
{
    return goal > 0 ? number_text::fixed(goal, 0) : QString();
}

ProgressBracket bracketOf(double percent)
{
    if (percent >= 100) {
        return ProgressBracket::reached;
    }
    if (percent >= 75) {
        return ProgressBracket::high;
    }
    if (percent >= 50) {
        return ProgressBracket::half;
    }
    if (percent >= 25) {
        return ProgressBracket::quarter;
    }
    return ProgressBracket::low;
}

bool isIncoming(const RecentInvoiceItem &item)
{
    return !item.type || *item.type == db::InvoiceType::Sale || *item.type == db::InvoiceType::ReturnPurchase
        || *item.type == db::InvoiceType::Offer;
}

std::vector<DailySalesPoint> shownPoints(const std::vector<DailySalesPoint> &points, ChartPeriod period)
{
    if (period != ChartPeriod::days7 || points.size() <= 7) {
        return points;
    }
    return std::vector<DailySalesPoint>(points.end() - 7, points.end());
}

bool labelsBar(int index, int count, ChartPeriod period)
{
    const int step = period == ChartPeriod::days30 ? 5 : period == ChartPeriod::hours24 ? 3 : 1;
    return index % step == 0 || index == count - 1;
}

std::vector<AlertItem> alertItems(const std::optional<AlertsSummary> &alerts)
{
    namespace tab = main::desktop_tab;
    std::vector<AlertItem> items;
    if (!alerts) {
        return items;
    }
    if (alerts->purchaseSuggestionCount.value_or(0) > 0) {
        AlertItem item;
        item.kind = AlertKind::purchaseSuggestions;
        item.titleKey = QStringLiteral("purchase_suggestions.alert.title");
        item.titleArgs = { QString::number(*alerts->purchaseSuggestionCount) };
        item.subtitleKey = QStringLiteral("purchase_suggestions.alert.desc");
        item.tab = tab::purchaseSuggestions;
        items.push_back(item);
    }
    for (size_t i = 0; i < alerts->stockout.size() && i < 3; ++i) {
        const StockoutForecastItem &s = alerts->stockout[i];
        AlertItem item;
        item.kind = AlertKind::stockout;
        item.titleKey = QStringLiteral("kpi_low_stock");
        item.titleName = s.productName;
        item.subtitleKey = QStringLiteral("stockout_item_desc");
        item.subtitleArgs = { quantity_formatter::formatQuantity(s.currentStock, 3),
            number_text::fixed(s.currentStock / s.dailyVelocity, 1) };
        item.tab = tab::products;
        items.push_back(item);
    }
    if (alerts->stockout.empty()) {
        for (qsizetype i = 0; i < alerts->lowStockNames.size() && i < 3; ++i) {
            AlertItem item;
            item.kind = AlertKind::lowStock;
            item.titleKey = QStringLiteral("kpi_low_stock");
            item.titleName = alerts->lowStockNames[i];
            item.subtitleKey = QStringLiteral("low_stock_item_desc");
            item.tab = tab::products;
            items.push_back(item);
        }
    }
    if (alerts->overdueDebtCount > 0) {
        AlertItem item;
        item.kind = AlertKind::overdueDebts;
        item.titleKey = QStringLiteral("alert_overdue_debts");
        item.subtitleKey = QStringLiteral("overdue_debts_desc");
        item.subtitleArgs = { QString::number(alerts->overdueDebtCount) };
        item.tab = tab::customers;
        items.push_back(item);
    }
    if (alerts->recentReturnCount > 0) {
        AlertItem item;
        item.kind = AlertKind::recentReturns;
        item.titleKey = QStringLiteral("alert_recent_returns");
        item.subtitleKey = QStringLiteral("recent_returns_desc");
        item.subtitleArgs = { QString::number(alerts->recentReturnCount) };
        item.tab = tab::invoices;
        items.push_back(item);
    }
    return items;
}

} // namespace korvo::dashboard_rules
