#include "features/main/data/models/dashboard_view_rules.h"

#include <gtest/gtest.h>

namespace {
namespace dashboard_view_rules_test {

using namespace korvo;
using namespace korvo::dashboard_rules;

TEST(DashboardViewRules, RelativeTimesCountCalendarDays)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(14, 0));
    struct Case {
        QDateTime date;
        RelativeTime expected;
    };
    const std::vector<Case> cases {
        { now.addSecs(-59), { QStringLiteral("just_now"), std::nullopt } },
        { now.addSecs(30), { QStringLiteral("just_now"), std::nullopt } },
        { now.addSecs(-59 * 60), { QStringLiteral("since_minutes"), 59 } },
        { QDateTime(now.date(), QTime(0, 1)), { QStringLiteral("since_hours"), 13 } },
        // Earlier than 24 hours, but on the day before: a calendar day.
        { QDateTime(now.date().addDays(-1), QTime(23, 0)), { QStringLiteral("yesterday"), std::nullopt } },
        { QDateTime(now.date().addDays(-1), QTime(0, 0)), { QStringLiteral("yesterday"), std::nullopt } },
        { QDateTime(now.date().addDays(-2), QTime(23, 59)), { QStringLiteral("days_ago"), 2 } },
        { QDateTime(), {} },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(relativeTime(c.date, now), c.expected) << c.date.toString(Qt::ISODate).toStdString();
    }
}

TEST(DashboardViewRules, ShortNumbersAndTargetTexts)
{
    EXPECT_EQ(shortNumber(1234.5), QStringLiteral("1.2K"));
    EXPECT_EQ(shortNumber(2500000), QStringLiteral("2.5M"));
    EXPECT_EQ(shortNumber(999.4), QStringLiteral("999"));
    EXPECT_EQ(shortNumber(999.6), QStringLiteral("1000"));

    EXPECT_EQ(initialTargetText(999.6), QStringLiteral("1000"));
    EXPECT_EQ(initialTargetText(0), QString());
    EXPECT_EQ(targetAmountFrom(QStringLiteral("12.5")), 12.5);
    EXPECT_EQ(targetAmountFrom(QStringLiteral("  20 ")), 20.0);
    for (const char *refused : { "0", ".", "abc", "-5", "", "1,5" }) {
        EXPECT_EQ(targetAmountFrom(QString::fromLatin1(refused)), std::nullopt) << refused;
    }
}

TEST(DashboardViewRules, ProgressBracketsStartAtTheirLowerBound)
{
    EXPECT_EQ(bracketOf(130), ProgressBracket::reached);
    EXPECT_EQ(bracketOf(100), ProgressBracket::reached);
    EXPECT_EQ(bracketOf(74.99), ProgressBracket::half);
    EXPECT_EQ(bracketOf(50), ProgressBracket::half);
    EXPECT_EQ(bracketOf(24.9), ProgressBracket::low);
    EXPECT_EQ(bracketOf(-10), ProgressBracket::low);
}

TEST(DashboardViewRules, ChartLabelsAndTheSevenDayCut)
{
    const auto labelled = [](int count, ChartPeriod period) {
        std::vector<int> out;
        for (int i = 0; i < count; ++i) {
            if (labelsBar(i, count, period)) {
                out.push_back(i);
            }
        }
        return out;
    };
    EXPECT_EQ(labelled(30, ChartPeriod::days30), (std::vector<int> { 0, 5, 10, 15, 20, 25, 29 }));
    EXPECT_EQ(labelled(24, ChartPeriod::hours24), (std::vector<int> { 0, 3, 6, 9, 12, 15, 18, 21, 23 }));
    std::vector<DailySalesPoint> days;
    for (int i = 0; i < 30; ++i) {
        days.push_back(DailySalesPoint { QDateTime(), double(i), 0 });
    }
    const auto week = shownPoints(days, ChartPeriod::days7);
    ASSERT_EQ(week.size(), 7u);
    EXPECT_EQ(week.front().sales, 23);
    EXPECT_EQ(shownPoints(days, ChartPeriod::days30).size(), 30u);
}

TEST(DashboardViewRules, AlertsComeInTheirOrderWithForecastsBeforeLowStock)
{
    AlertsSummary alerts;
    alerts.purchaseSuggestionCount = 4;
    alerts.stockout = { { QStringLiteral("Tea"), 4, 2.5 }, { QStringLiteral("Rice"), 2.5, 1 } };
    alerts.lowStockNames
        = { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D") };
    alerts.overdueDebtCount = 2;
    std::vector<AlertItem> items = alertItems(alerts);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].kind, AlertKind::purchaseSuggestions);
    EXPECT_EQ(items[0].tab, 17);
    EXPECT_EQ(items[1].subtitleArgs, (QStringList { QStringLiteral("4"), QStringLiteral("1.6") }));
    EXPECT_EQ(items[2].subtitleArgs, (QStringList { QStringLiteral("2.5"), QStringLiteral("2.5") }));
    EXPECT_EQ(items[3].kind, AlertKind::overdueDebts);
    EXPECT_EQ(items[3].tab, 1);

    alerts.stockout.clear();
    alerts.purchaseSuggestionCount.reset();
    items = alertItems(alerts);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[2].titleName, QStringLiteral("C"));
    EXPECT_TRUE(alertItems(AlertsSummary {}).empty());
}

TEST(DashboardViewRules, IncomingDocumentsAndDebts)
{
    RecentInvoiceItem item;
    item.paymentType = QStringLiteral("deferred");
    for (const auto &[type, incoming] : std::vector<std::pair<std::optional<db::InvoiceType>, bool>> {
             { db::InvoiceType::Sale, true }, { db::InvoiceType::Purchase, false },
             { db::InvoiceType::ReturnSale, false }, { db::InvoiceType::ReturnPurchase, true },
             { db::InvoiceType::Offer, true }, { std::nullopt, true } }) {
        item.type = type;
        EXPECT_EQ(isIncoming(item), incoming);
    }
    item.type = db::InvoiceType::Sale;
    item.dueAmount = 0.004;
    EXPECT_FALSE(item.owes());
    item.dueAmount = 0.01;
    EXPECT_TRUE(item.owes());
    item.status = QStringLiteral("cancelled");
    EXPECT_FALSE(item.owes());
    item.status = QStringLiteral("confirmed");
    item.type = db::InvoiceType::Offer;
    EXPECT_FALSE(item.showsPayment());
}

} // namespace dashboard_view_rules_test
} // namespace
