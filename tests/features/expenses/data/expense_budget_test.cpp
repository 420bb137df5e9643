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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(expense_budget::resetDue(c.type, c.last, c.now), c.due);
    }
}

} // namespace
