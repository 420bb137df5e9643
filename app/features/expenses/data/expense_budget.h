#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace korvo::expense_budget {

// Whether a category's spent total must go back to 0 at `now`: only for the four period
// names, when it was never reset or `now` falls in another period than the last reset
// ("daily" another calendar day, "weekly" another week of the year or another year,
// "monthly" another month or year, "yearly" another year).
bool resetDue(const std::optional<QString> &budgetResetType, const std::optional<QDateTime> &lastBudgetReset,
    const QDateTime &now);

} // namespace korvo::expense_budget
