#include "features/expenses/data/expense_budget.h"

#include "database/codecs/wire_texts.h"

namespace korvo::expense_budget {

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
        return last.weekNumber() != today.weekNumber() || last.year() != today.year();
    case BudgetResetType::Monthly:
        return last.month() != today.month() || last.year() != today.year();
    case BudgetResetType::Yearly:
        return last.year() != today.year();
    }
    return false;
}

} // namespace korvo::expense_budget
