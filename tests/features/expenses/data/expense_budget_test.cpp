#include "features/expenses/data/expense_budget.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace korvo;

TEST(ExpenseBudget, ResetsWhenThePeriodChanges)
{
    const auto at = [](int y, int m, int d, int h = 12) { return QDateTime(QDate(y, m, d), QTime(h, 0)); };
    struct Case {
        const char *name;
        std::optional<QString> type;
        std::optional<QDateTime> last;
        QDateTime now;
        bool due;
    };
    const std::vector<Case> cases = {
        { "no reset type", std::nullopt, std::nullopt, at(2025, 2, 1), false },
        { "unknown type never resets", QStringLiteral("hourly"), std::nullopt, at(2025, 2, 1), false },
        { "monthly never reset", QStringLiteral("monthly"), std::nullopt, at(2025, 2, 1), true },
        { "daily across midnight", QStringLiteral("daily"), at(2025, 1, 31, 23), at(2025, 2, 1, 0), true },
        { "daily same day", QStringLiteral("daily"), at(2025, 2, 1, 1), at(2025, 2, 1, 23), false },
        { "weekly same week", QStringLiteral("weekly"), at(2025, 2, 3), at(2025, 2, 9), false },
        { "weekly next week", QStringLiteral("weekly"), at(2025, 2, 9), at(2025, 2, 10), true },
        { "weekly same week number, other year", QStringLiteral("weekly"), at(2024, 2, 5), at(2025, 2, 3),
            true },
        { "monthly same month", QStringLiteral("monthly"), at(2025, 2, 1), at(2025, 2, 28), false },
        { "monthly same month, other year", QStringLiteral("monthly"), at(2024, 2, 1), at(2025, 2, 1), true },
        { "yearly same year", QStringLiteral("yearly"), at(2025, 1, 1), at(2025, 12, 31), false },
        { "yearly next year", QStringLiteral("yearly"), at(2025, 12, 31, 23), at(2026, 1, 1, 0), true },
        { "monthly end of January", QStringLiteral("monthly"), at(2025, 1, 31, 23), at(2025, 2, 1, 0), true },
        { "daily same day of another month", QStringLiteral("daily"), at(2025, 3, 5), at(2025, 4, 5), true },
        { "weekly Sunday to Monday", QStringLiteral("weekly"), at(2025, 3, 9, 23), at(2025, 3, 10, 0), true },
        { "weekly one ISO week over the year's end", QStringLiteral("weekly"), at(2025, 12, 30),
            at(2026, 1, 2), true },
        // ISO week 52 both times: 1 January 2022 still belongs to the week of 2021.
        { "weekly first and last days of one year", QStringLiteral("weekly"), at(2022, 1, 1),
            at(2022, 12, 28), true },
        { "weekly Monday to Sunday", QStringLiteral("weekly"), at(2026, 1, 5, 0), at(2026, 1, 11, 23),
            false },
        { "quarterly is no period", QStringLiteral("quarterly"), at(2024, 1, 1), at(2025, 6, 1), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expense_budget::resetDue(c.type, c.last, c.now), c.due);
    }
}

TEST(ExpenseBudget, WeeksStartOnMondayInsideTheirYear)
{
    struct Case {
        QDate date;
        int week;
    };
    const std::vector<Case> cases = {
        { QDate(2022, 1, 1), 0 }, // Saturday before the first Monday-started week with a Thursday
        { QDate(2022, 1, 2), 0 },
        { QDate(2022, 1, 3), 1 },
        { QDate(2026, 1, 1), 1 }, // Thursday: the first week
        { QDate(2026, 1, 4), 1 },
        { QDate(2026, 1, 5), 2 },
        { QDate(2025, 12, 29), 53 }, // ISO would say week 1 of 2026
        { QDate(2022, 12, 28), 52 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(expense_budget::weekOfYear(c.date), c.week);
    }
}

} // namespace
