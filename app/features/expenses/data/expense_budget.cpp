#include "features/expenses/data/expense_budget.h"

#include "database/codecs/wire_texts.h"

namespace korvo::expense_budget {

int weekOfYear(const QDate &date)
{
    const qint64 daysSinceNewYear = QDate(date.year(), 1, 1).daysTo(date);
    return int((daysSinceNewYear - date.dayOfWeek() + 11) / 7);
}

bool resetDue(const std::optional<QString> &budgetResetType, const std::optional<QDateTime> &lastBudgetReset,
    const QDateTime &now)
{
    if (!budgetResetType) {
        return false;
    }
    const auto type = db::fromWire<db::BudgetResetType>(*budgetResetType);
    if (!type) {
        return false;
    }
    if (!lastBudgetReset) {
        return true;
    }
    const QDate last = lastBudgetReset->toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    using db::BudgetResetType;
    switch (*type) {
    case BudgetResetType::Daily:
        return last != today;
    case BudgetResetType::Weekly:
        // Week numbers alone would repeat at the year's edges (ISO week 52 in early January and
        // again in late December): the year decides first.
        return last.year() != today.year() || weekOfYear(last) != weekOfYear(today);
    case BudgetResetType::Monthly:
        return last.month() != today.month() || last.year() != today.year();
    case BudgetResetType::Yearly:
        return last.year() != today.year();
    }
    return false;
}

} // namespace korvo::expense_budget
