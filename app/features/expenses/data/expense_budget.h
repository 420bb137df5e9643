#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace korvo::expense_budget {

// Whether a category's spent total must go back to 0 at `now`: only for the four period
// names, when it was never reset or `now` falls in another period than the last reset, both
// read in local time ("daily" another calendar day, "weekly" another `weekOfYear` or another
// year, "monthly" another month or year, "yearly" another year).
bool resetDue(const std::optional<QString> &budgetResetType, const std::optional<QDateTime> &lastBudgetReset,
    const QDateTime &now);

// The week of the date within its own calendar year, weeks starting on Monday, numbered as ISO
// weeks inside the year; early January may be week 0 and late December week 53, as it never
// borrows a week of the year before or after. Two dates of one year with the same number share
// a Monday-to-Sunday week.
int weekOfYear(const QDate &date);

} // namespace korvo::expense_budget
