#pragma once

#include "features/main/data/models/dashboard_models.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvo::dashboard_rules {

// "How long ago" as a translation key and its number: under a minute "just_now", then
// minutes, then hours within the same calendar day, "yesterday" for the calendar day before
// and "days_ago" with the number of calendar days beyond.
struct RelativeTime {
    QString key;
    std::optional<qint64> count;

    bool operator==(const RelativeTime &) const = default;
};
RelativeTime relativeTime(const QDateTime &date, const QDateTime &now);

// 1.2K, 2.5M; below 1,000 a whole number (999.6 reads 1000).
QString shortNumber(double value);

// The goal a dialog saves: a number above 0, else nothing.
std::optional<double> targetAmountFrom(const QString &text);
// What the dialogs start with: the goal without decimals, or empty with no goal.
QString initialTargetText(double goal);

// The progress brackets of the two target views, from the highest.
enum class ProgressBracket { reached, high, half, quarter, low };
ProgressBracket bracketOf(double percent);

// Whether a recent document brought money in: sales, purchase returns, quotations and
// documents of no known type.
bool isIncoming(const RecentInvoiceItem &item);

// The seven-day chart is cut from the thirty daily points.
std::vector<DailySalesPoint> shownPoints(const std::vector<DailySalesPoint> &points, ChartPeriod period);
// Whether bar `index` of `count` carries its label: every fifth day, every day of a week,
// every third hour, and always the last bar.
bool labelsBar(int index, int count, ChartPeriod period);

// One tile of the alerts panel, in display order.
enum class AlertKind { purchaseSuggestions, stockout, lowStock, overdueDebts, recentReturns };
struct AlertItem {
    AlertKind kind = AlertKind::lowStock;
    QString titleKey;
    // Appended after ": " (a product name); empty for none.
    QString titleName;
    QString subtitleKey;
    QStringList subtitleArgs;
    QStringList titleArgs;
    // The desktop tab that handles it.
    int tab = 0;

    bool operator==(const AlertItem &) const = default;
};
std::vector<AlertItem> alertItems(const std::optional<AlertsSummary> &alerts);

} // namespace korvo::dashboard_rules
